# make package: a Debian package of what cmake --install puts in place, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kt2710)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KT2710 team")
set(CPACK_PACKAGE_CONTACT "KT2710 team <dev@kt2710.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "KT2710 Disk Translator: KT2710 analyser files to ORVA and UFF files")
set(CPACK_PACKAGE_DESCRIPTION
    "Translates the binary measurement files of a KT2710 two-channel FFT analyser (time\n\
records, auto and cross power spectra, frequency responses, coherences) into ORVA\n\
binary files or Universal File Format dataset 58 text, with two DOF labels per\n\
measurement. kt2710 is the desktop program; kt2710-translate does the same\n\
translation from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
include(CPack)
