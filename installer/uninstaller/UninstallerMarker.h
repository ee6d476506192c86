#pragma once

#include <cstdint>

// The record the uninstaller carries so that the installer knows it hands over to the
// program it expects: a name padded with zero bytes to 32, then a major and a minor
// version, each 32 bits little-endian.
struct UninstallerMarker {
    char name[32];
    std::uint32_t major;
    std::uint32_t minor;
};
static_assert(sizeof(UninstallerMarker) == 40);

inline constexpr char uninstallerMarkerName[] = "KVxUnInstall";
inline constexpr std::uint32_t uninstallerMarkerMajor = 1;
inline constexpr std::uint32_t uninstallerMarkerMinor = 4;

// The private folders the installer makes for the hand-over begin with this.
inline constexpr char handOverFolderPrefix[] = "KVxUnInstall-";
