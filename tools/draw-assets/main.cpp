// kelvarro-draw-assets OUTPUT-FOLDER [ASSET...]
// Draws the named assets (all of them when none is named) into the folder.
// Each asset's name is its path inside the installation folder.
#include "drawers.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

namespace {

struct Asset {
    const char *name;
    AssetDrawer draw;
};

// Add a row here for every new picture the program carries.
const Asset kAssets[] = {
    {"HAND-M.CUR", DrawHandCursor},
    {"Splash/splash.png", DrawSplashPicture},
    {"icon/kelvarro.ico", DrawAppIconFile},
    {"icon/kelvarro-16.png", DrawAppIconPng<16>},
    {"icon/kelvarro-24.png", DrawAppIconPng<24>},
    {"icon/kelvarro-32.png", DrawAppIconPng<32>},
    {"icon/kelvarro-48.png", DrawAppIconPng<48>},
    {"icon/kelvarro-64.png", DrawAppIconPng<64>},
    {"icon/kelvarro-128.png", DrawAppIconPng<128>},
    {"icon/kelvarro-256.png", DrawAppIconPng<256>},
};

const Asset *findAsset(const char *name)
{
    for (const Asset &asset : kAssets) {
        if (std::strcmp(asset.name, name) == 0)
            return &asset;
    }
    return nullptr;
}

bool drawInto(const QDir &folder, const Asset &asset)
{
    const QString path = folder.filePath(QString::fromUtf8(asset.name));
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "kelvarro-draw-assets: cannot create the folder of %s\n",
                     qPrintable(path));
        return false;
    }
    return asset.draw(path);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvarro-draw-assets OUTPUT-FOLDER [ASSET...]\n");
        return 64;
    }
    // Text drawing needs a platform, and a build has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QDir folder(QFile::decodeName(argv[1]));
    bool ok = true;
    if (argc == 2) {
        for (const Asset &asset : kAssets)
            ok = drawInto(folder, asset) && ok;
    } else {
        for (int i = 2; i < argc; ++i) {
            const Asset *asset = findAsset(argv[i]);
            if (!asset) {
                std::fprintf(stderr, "kelvarro-draw-assets: no asset named %s\n", argv[i]);
                ok = false;
                continue;
            }
            ok = drawInto(folder, *asset) && ok;
        }
    }
    return ok ? 0 : 1;
}
