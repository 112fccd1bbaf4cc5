// How the desktop knows the game: the application name that becomes the class of the windows'
// WM_CLASS, the name of its desktop entry, and the window icon from the game's own icon files.
#pragma once

#include <string>

// iconDir holds the icon themes of the game's files (hicolor/<n>x<n>/apps/); missing icon files
// leave the toolkit's default icon.
void SetAppIdentity(const std::string& iconDir);
