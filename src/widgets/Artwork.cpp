#include "Artwork.h"

namespace Artwork {

QIcon applicationIcon()
{
    // The SVG icon engine renders each requested size and pixel ratio from the vector source.
    static const QIcon icon(iconPath());
    return icon;
}

} // namespace Artwork
