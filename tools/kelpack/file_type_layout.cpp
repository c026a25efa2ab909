// "Create File Type", "Advertised File Type" and "Advertised Shortcut": rows that hang on a feature
// F<key>, switched off where the script did not reach the command (NOT A<key>="TRUE"), holding the
// program's component, whose key path the program is.
//
//   Create/Advertised File Type  p1 extension, with or without its dot (PK_1), p2 the program: a
//                      file an "Install Files" command packs, written as its destination + "\" + its
//                      path below it (PK_2), p3 description, p4 MIME type (empty: none), p5 arguments
//                      (empty: "%1"; PK_5 of Create File Type, as written for the advertised one),
//                      p6 ProgId (empty: the extension's letters and digits + "file"), p7 verb
//                      (empty: open). Extension, ProgId, Verb and MIME rows.
//   Advertised Shortcut  as Create Shortcut, p1 a file an "Install Files" command packs. A
//                      Shortcut row whose target is the feature.
#include <algorithm>

#include "platform/shared_mime.h"
#include "tools/kelpack/layout_parts.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {
namespace {

// The component of the program a parameter names, moved into a component of its own.
std::string programComponent(LayoutParts& parts, const DeferredChange& change, int n) {
    const InstalledFile* program = parts.installedFile(change.parameter(n));
    if (!program)
        throw PackError("the program \"" + change.parameter(n) +
                        "\" (parameter " + std::to_string(n) + ") is no file an Install Files command of this script installs");
    return parts.ownComponent(*program);
}

// The feature of the change: on only where the script reached the command.
std::string changeFeature(LayoutParts& parts, const DeferredChange& change, std::string component) {
    const std::string id = "F" + change.key;
    parts.feature({id, "Complete", change.action, {std::move(component)}, "NOT " + LayoutParts::conditionOf(change)});
    return id;
}

std::string progIdOf(const DeferredChange& change, const std::string& extension) {
    std::string progId = LayoutParts::staticParameter(change, 6, "ProgId");
    if (progId.empty()) {
        std::copy_if(extension.begin(), extension.end(), std::back_inserter(progId),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
        progId += "file";
    }
    if (!platform::isProgId(progId))
        throw PackError("the ProgId \"" + progId +
                        "\" (parameter 6) is not one: letters, digits and \".\", starting with a letter, 39 at most");
    return progId;
}

}  // namespace

void addFileTypeChange(LayoutParts& parts, const DeferredChange& change) {
    std::string extension = LayoutParts::staticParameter(change, 1, "extension");
    if (extension.starts_with('.')) extension.erase(0, 1);
    if (!platform::isFileExtension(extension))
        throw PackError("the extension \"" + change.parameter(1) + "\" cannot be a file name extension");
    if (parts.hasRow("Extension", extension))
        throw PackError("the extension \"" + extension + "\" has a file type already");
    const std::string& description = LayoutParts::staticParameter(change, 3, "description");
    const std::string& mime = LayoutParts::staticParameter(change, 4, "MIME type");
    if (!mime.empty() && !platform::isMimeType(mime))
        throw PackError("the MIME type \"" + mime + "\" is not one (type/subtype)");
    if (!mime.empty() && parts.hasRow("MIME", mime))
        throw PackError("the MIME type \"" + mime + "\" has a file type already");
    // The arguments of Create File Type come from its property at run time, unless there are none.
    const bool advertised = change.action == "Advertised File Type";
    std::string argument = advertised || change.parameter(5).empty()
                               ? LayoutParts::staticParameter(change, 5, "arguments")
                               : LayoutParts::reference(change.parameterProperty(5));
    if (argument.empty()) argument = "\"%1\"";
    const std::string progId = progIdOf(change, extension);
    std::string verb = LayoutParts::staticParameter(change, 7, "verb");
    if (verb.empty()) verb = "open";
    if (verb.size() > 32) throw PackError("the verb \"" + verb + "\" (parameter 7) is longer than 32 characters");

    const std::string program = programComponent(parts, change, 2);
    parts.component(change, "TARGETDIR");
    const std::string feature = changeFeature(parts, change, program);
    parts.row("Extension", {"Extension", "Component_", "ProgId_", "MIME_", "Feature_"},
              {extension, program, progId, mime, feature});
    if (!parts.hasRow("ProgId", progId))
        parts.row("ProgId", {"ProgId", "Description"}, {progId, description});
    parts.row("Verb", {"Extension_", "Verb", "Sequence", "Command", "Argument"}, {extension, verb, 1, verb, argument});
    if (!mime.empty()) parts.row("MIME", {"ContentType", "Extension_"}, {mime, extension});
}

void addAdvertisedShortcut(LayoutParts& parts, const DeferredChange& change) {
    if (change.parameter(2).empty()) throw PackError("the shortcut name (parameter 2) is empty");
    const std::string program = programComponent(parts, change, 1);
    const std::string folder = parts.propertyDirectory(change, 1);
    const std::string workingFolder = change.parameter(6).empty() ? std::string() : parts.propertyDirectory(change, 4);
    parts.component(change, "TARGETDIR");
    const std::string feature = changeFeature(parts, change, program);
    parts.row("Shortcut", {"Shortcut", "Directory_", "Name", "Component_", "Target", "Arguments", "Description", "WkDir"},
              {"S" + change.key, folder, LayoutParts::staticParameter(change, 2, "shortcut name"), program, feature,
               LayoutParts::reference(change.parameterProperty(3)), LayoutParts::staticParameter(change, 4, "description"),
               workingFolder});
}

}  // namespace kelpack
