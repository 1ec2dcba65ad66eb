# The Debian package: `cpack -G DEB` in the build tree (after building) writes tessaly_<version>_<arch>.deb
# holding everything `cmake --install` installs, under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision: the package carries a Debian changelog of its own (dist/debian/changelog).
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TESSALY_PACKAGE_RELEASE})
set(CPACK_PACKAGE_VENDOR "The Tessaly developers")
set(CPACK_PACKAGE_CONTACT "${TESSALY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "face reading for couples: describe and compare partners")
# The Debian generator stages the files through DESTDIR, so the desktop entry names the launcher under /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSALY_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Without an address the field is left out rather than filled with a made-up one.
if(TESSALY_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSALY_HOMEPAGE}")
endif()
# The libraries come from dpkg-shlibdeps. Four are loaded at run time, so nothing links them: the font
# (without it every label is an empty box), Qt's translations, the platform plugins, which Qt only
# recommends, so an installation without recommends could not open a window, and the image plugins that
# read a WebP photo.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n, qt6-qpa-plugins, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Deliberately no maintainer scripts (CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA): nothing runs on removal or purge,
# so every user's data folder stays as it is.
# CPack puts the summary above this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tessaly is a desktop program for people in a romantic relationship. Describe a
partner by ticking the observable traits of traditional Chinese face reading
(face features and demeanour), read what each trait means, see ten life
indices, keep up to 49 partners in an encrypted database on this computer and
compare them. The interface is in Simplified Chinese, Traditional Chinese or
English.

Tessaly 恋爱相学：按传统相学勾选恋人的相貌特征与言谈举止，
查看每项特征的释义与十大人生指数，在本机的加密数据库中保存
最多 49 位对象，并比较两位对象。界面有简体中文、繁体中文和英文。

Tessaly 戀愛相學：按傳統相學勾選戀人的相貌特徵與言談舉止，
查看每項特徵的釋義與十大人生指數，在本機的加密資料庫中儲存
最多 49 位對象，並比較兩位對象。介面有簡體中文、繁體中文和英文。

Start it from the menu or with the command tessaly, which creates an empty
encrypted database in ~/.local/share/corvala20 the first time.")

include(CPack)
