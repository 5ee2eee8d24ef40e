# The codec libraries behind the compression methods, linked statically in every build:
# KAV::BZip2, KAV::LZMA, KAV::Zstd and KAV::Deflate (libdeflate). Natively they are Debian's own;
# for Windows, scripts/build-windows-libs cross-builds Debian's sources once into
# build/windows-libs. KAV::Gcrypt, libgcrypt with libgpg-error under it for WinZip's AES, is
# Debian's in both builds (libgcrypt20-dev, and libgcrypt-mingw-w64-dev with
# libgpg-error-mingw-w64-dev for Windows).

function(kav_codec_library name library include)
    add_library(KAV::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(KAV::${name} PROPERTIES IMPORTED_LOCATION ${library}
                          INTERFACE_INCLUDE_DIRECTORIES ${include})
endfunction()

if(WIN32)
    set(KAV_WINDOWS_LIBS ${CMAKE_SOURCE_DIR}/build/windows-libs)
    set(codecs BZip2:bz2 LZMA:lzma Zstd:zstd Deflate:deflate)
    # A build made before a library joined the list is made again.
    set(complete TRUE)
    set(made built)
    foreach(codec ${codecs})
        string(REGEX REPLACE ".*:" "lib/lib" library ${codec})
        list(APPEND made ${library}.a)
    endforeach()
    foreach(file ${made})
        if(NOT EXISTS ${KAV_WINDOWS_LIBS}/${file})
            set(complete FALSE)
        endif()
    endforeach()
    if(NOT complete)
        message(STATUS "Cross-building libbz2, liblzma, libzstd and libdeflate into ${KAV_WINDOWS_LIBS}")
        execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-windows-libs ${KAV_WINDOWS_LIBS}
                        RESULT_VARIABLE built)
        if(NOT built EQUAL 0)
            message(FATAL_ERROR "scripts/build-windows-libs failed")
        endif()
    endif()
    foreach(codec ${codecs})
        string(REPLACE ":" ";" parts ${codec})
        list(GET parts 0 name)
        list(GET parts 1 file)
        kav_codec_library(${name} ${KAV_WINDOWS_LIBS}/lib/lib${file}.a ${KAV_WINDOWS_LIBS}/include)
    endforeach()
    # Without it lzma.h declares its functions as imported from a DLL.
    set_property(TARGET KAV::LZMA PROPERTY INTERFACE_COMPILE_DEFINITIONS LZMA_API_STATIC)
    set(KAV_CODEC_LICENSES ${KAV_WINDOWS_LIBS}/licenses)
else()
    foreach(codec BZip2:bz2:bzlib.h LZMA:lzma:lzma.h Zstd:zstd:zstd.h Deflate:deflate:libdeflate.h)
        string(REPLACE ":" ";" parts ${codec})
        list(GET parts 0 name)
        list(GET parts 1 file)
        list(GET parts 2 header)
        find_library(KAV_${name}_LIBRARY NAMES lib${file}.a REQUIRED)
        find_path(KAV_${name}_INCLUDE ${header} REQUIRED)
        kav_codec_library(${name} ${KAV_${name}_LIBRARY} ${KAV_${name}_INCLUDE})
    endforeach()
endif()

# The static archives by name, so that Windows' import libraries beside them are never taken.
find_library(KAV_GCRYPT_LIBRARY NAMES libgcrypt.a REQUIRED)
find_library(KAV_GPG_ERROR_LIBRARY NAMES libgpg-error.a REQUIRED)
find_path(KAV_GCRYPT_INCLUDE gcrypt.h REQUIRED)
kav_codec_library(GpgError ${KAV_GPG_ERROR_LIBRARY} ${KAV_GCRYPT_INCLUDE})
kav_codec_library(Gcrypt ${KAV_GCRYPT_LIBRARY} ${KAV_GCRYPT_INCLUDE})
set_property(TARGET KAV::Gcrypt PROPERTY INTERFACE_LINK_LIBRARIES KAV::GpgError)
if(WIN32)
    # libgpg-error's streams and logging can use sockets: Winsock, a system DLL.
    set_property(TARGET KAV::GpgError PROPERTY INTERFACE_LINK_LIBRARIES ws2_32)
endif()
# Their Debian copyright files, for the release's notice.
set(KAV_GCRYPT_COPYRIGHT_libgcrypt /usr/share/doc/libgcrypt-mingw-w64-dev/copyright)
set(KAV_GCRYPT_COPYRIGHT_libgpg-error /usr/share/doc/libgpg-error-mingw-w64-dev/copyright)

# PPMd and Deflate64 are decoded by 7-Zip's own sources from Debian's 7zip source package, which
# scripts/fetch-7zip-source unpacks once into build/7zip-source. Every build compiles the few files
# they need as two small static libraries, KAV::Ppmd and KAV::Deflate64, with its own compiler and
# flags, so that the sanitizer and fuzz builds check them too.
set(KAV_7ZIP_FOLDER ${CMAKE_SOURCE_DIR}/build/7zip-source)
if(NOT EXISTS ${KAV_7ZIP_FOLDER}/tree)
    message(STATUS "Fetching 7-Zip's source package into ${KAV_7ZIP_FOLDER}")
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-7zip-source ${KAV_7ZIP_FOLDER}
                    RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
        message(FATAL_ERROR "scripts/fetch-7zip-source failed")
    endif()
endif()
file(STRINGS ${KAV_7ZIP_FOLDER}/tree KAV_7ZIP_TREE)
set(KAV_7ZIP_SOURCE ${KAV_7ZIP_FOLDER}/${KAV_7ZIP_TREE})

# PPMd version I (PPMd8): the model and its decoder, public domain C.
add_library(kav_ppmd STATIC ${KAV_7ZIP_SOURCE}/C/Ppmd8.c ${KAV_7ZIP_SOURCE}/C/Ppmd8Dec.c)
target_include_directories(kav_ppmd SYSTEM PUBLIC ${KAV_7ZIP_SOURCE}/C)
target_compile_options(kav_ppmd PRIVATE -w)
add_library(KAV::Ppmd ALIAS kav_ppmd)

# Deflate64: 7-Zip's Deflate decoder in its 64 KiB mode, with its bit reader, Huffman tables, input
# buffer and window; included as <7zip/Compress/DeflateDecoder.h>.
set(compress ${KAV_7ZIP_SOURCE}/CPP/7zip/Compress)
add_library(kav_deflate64 STATIC
    ${compress}/DeflateDecoder.cpp ${compress}/BitlDecoder.cpp ${compress}/LzOutWindow.cpp
    ${compress}/../Common/InBuffer.cpp ${compress}/../Common/OutBuffer.cpp
    ${KAV_7ZIP_SOURCE}/C/Alloc.c)
target_include_directories(kav_deflate64 SYSTEM PUBLIC ${KAV_7ZIP_SOURCE}/CPP)
target_compile_options(kav_deflate64 PRIVATE -w)
if(WIN32)
    # IID_IUnknown, which 7-Zip's COM-style classes refer to, comes from MinGW's static libuuid.
    target_link_libraries(kav_deflate64 INTERFACE uuid)
endif()
add_library(KAV::Deflate64 ALIAS kav_deflate64)
