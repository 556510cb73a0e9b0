/*
 * Produces the bytes of the fixed files of an application bundle: the Info.plist XML text, the
 * PkgInfo text, a built-in PNG picture and an icns icon file wrapping a PNG. InfoPlistText builds
 * its dictionary from Entry, which escapes each value through XmlText, and derives the bundle
 * identifier with IdentifierPart. IconFileWith writes the icon format's length fields with
 * AppendBigEndian.
 */
#include "bundle-builder/bundle_contents.h"

#include <cstdint>

namespace bundle {
namespace {

// Escapes the four characters that could end an element or a quoted attribute, so "A&B" becomes
// "A&amp;B"; every other byte, non-ASCII ones included, passes unchanged.
std::string XmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Only the value is escaped; the keys are fixed literals from InfoPlistText.
std::string Entry(const char* key, const std::string& value) {
  return "\t<key>" + std::string(key) + "</key>\n\t<string>" + XmlText(value) + "</string>\n";
}

// A bundle identifier is letters, digits, "-" and "." only.
std::string IdentifierPart(const std::string& name) {
  // Each byte that is not an ASCII letter or digit becomes "-", including "." and "-" themselves,
  // so "My App.2" gives "My-App-2"; a multibyte character gives one "-" per byte.
  std::string part;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    part += plain ? c : '-';
  }
  return part;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
  // Writes the most significant byte first, so 0x00000102 gives the bytes 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string InfoPlistText(const std::string& name, const std::string& title,
                          const std::string& version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n" +
         Entry("CFBundleDevelopmentRegion", "English") + Entry("CFBundleExecutable", "zeltstub") +
         Entry("CFBundleIconFile", "zeltstub.icns") +
         Entry("CFBundleIdentifier", "setup.zeltstub." + IdentifierPart(name)) +
         Entry("CFBundleInfoDictionaryVersion", "6.0") + Entry("CFBundleName", name) +
         Entry("CFBundleDisplayName", title) + Entry("CFBundlePackageType", "APPL") +
         Entry("CFBundleSignature", "????") + Entry("CFBundleShortVersionString", version) +
         Entry("CFBundleVersion", version) + "</dict>\n</plist>\n";
}

std::string PkgInfoText() { return "APPL????"; }

std::string DefaultSetupPicture() {
  static const unsigned char kPicture[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
      0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
      0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(kPicture), sizeof kPicture);
}

std::string IconFileWith(const std::string& pngPicture) {
  // "icns", the file's length, then entries of a type, their length and their data.
  std::string icon = "icns";
  // The whole file is 16 header bytes (the "icns" tag with its length, and the entry type with its
  // length) plus the picture, so a 100-byte PNG gives 116.
  AppendBigEndian(icon, static_cast<std::uint32_t>(16 + pngPicture.size()));
  icon += "icp4";
  // An entry's length counts its own 8-byte type and length fields as well as its data.
  AppendBigEndian(icon, static_cast<std::uint32_t>(8 + pngPicture.size()));
  return icon + pngPicture;
}

}  // namespace bundle
