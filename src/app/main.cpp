#include "CCorvala20App.h"

int main(int argc, char* argv[])
{
    CCorvala20App app(argc, argv);
    if (!app.InitInstance())
        return 1;
    return app.ExitInstance(app.exec());
}
