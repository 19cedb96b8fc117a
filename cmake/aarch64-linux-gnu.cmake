# Cross build for ARM64 Linux with Debian's cross compiler (g++-aarch64-linux-gnu)
# and the arm64 libraries of Debian's multiarch packages (libpixman-1-dev:arm64 and
# the rest; scripts/deps.sh installs them). The programs run under qemu-user:
# ctest, and the build's test discovery, start them through qemu-aarch64.
#
#   cmake --preset arm64   (or -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Multiarch: the arm64 libraries live beside the host's under /usr, in
# /usr/lib/aarch64-linux-gnu, and share /usr/include. Programs (python3, the
# compilers' helpers) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the arm64 .pc files (the host's would link x86-64 libraries).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# qemu-aarch64 with the cross toolchain's loader and C library.
find_program(FARM_QEMU_AARCH64 qemu-aarch64)
if(FARM_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${FARM_QEMU_AARCH64};-L;/usr/aarch64-linux-gnu")
endif()
