#pragma once

#include <string>

// The files every application bundle carries besides its program: the description the system
// reads (Info.plist, PkgInfo), its icon, and the picture the setup shows.
namespace bundle {

// Contents/Info.plist of a setup bundle: the program "zeltstub", the icon "zeltstub.icns", the
// bundle name and the setup version; values written as XML text.
std::string InfoPlistText(const std::string& name, const std::string& title,
                          const std::string& version);

// Contents/PkgInfo: an application without a creator code.
std::string PkgInfoText();

// A transparent one-pixel PNG picture: the setup picture of a source folder without one.
std::string DefaultSetupPicture();

// An icon file holding the picture as its one image: the icon of a source folder without one.
std::string IconFileWith(const std::string& pngPicture);

}  // namespace bundle
