#pragma once

#include <QIcon>
#include <QString>

// The program's own pictures, drawn as vector images so they stay crisp at any screen scale.
namespace Artwork {

inline QString iconPath()
{
    return QStringLiteral(":/images/tessaly-icon.svg");
}
inline QString emblemPath()
{
    return QStringLiteral(":/images/emblem.svg");
}
inline QString productNamePath()
{
    return QStringLiteral(":/images/product-name.svg");
}

QIcon applicationIcon();

} // namespace Artwork
