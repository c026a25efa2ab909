#include "tests/e2e/install_remains.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/e2e/setup_package.h"
#include "tests/support/desktop_entry_reader.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string windowsSeparators(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string nativeSeparators(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

struct RegValue {
    std::string type, data;
};

// The values `reg query` prints for one key: "    Name    REG_SZ    data" lines, the type being the
// word starting with REG_ between runs of blanks.
std::map<std::string, RegValue> regValues(const std::string& output) {
    std::map<std::string, RegValue> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("    ")) continue;
        line = trimmed(line);
        const auto typeStart = line.find("    REG_");
        if (typeStart == std::string::npos) continue;
        const std::string rest = line.substr(typeStart + 4);
        const auto dataStart = rest.find("    ");
        const std::string data = dataStart == std::string::npos ? std::string() : trimmed(rest.substr(dataStart + 4));
        values[line.substr(0, typeStart)] = {rest.substr(0, dataStart), data};
    }
    return values;
}

// A REG_DWORD as the decimal number an INI file holds; other values as they are.
std::string decimal(const RegValue& value) {
    return value.type == "REG_DWORD" ? std::to_string(std::stoul(value.data, nullptr, 16)) : value.data;
}

void setIfAny(std::map<std::string, std::string>& entry, const std::string& key, const std::string& value) {
    if (!value.empty()) entry[key] = value;
}

// A Windows command line's program (quoted or up to the first blank) and the rest.
std::pair<std::string, std::string> programAndArguments(const std::string& commandLine) {
    std::size_t end = commandLine.starts_with('"') ? commandLine.find('"', 1) : commandLine.find(' ');
    if (end == std::string::npos) end = commandLine.size();
    const std::string program = commandLine.starts_with('"') ? commandLine.substr(1, end - 1) : commandLine.substr(0, end);
    return {program, end < commandLine.size() ? trimmed(commandLine.substr(end + 1)) : std::string()};
}

// The words of a unit file's command line: blanks separate, quotes group with backslash escapes,
// "%%" and "$$" stand for "%" and "$".
std::vector<std::string> unitCommandWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (quote) {
            if (c == quote) quote = 0;
            else word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if ((c == '%' || c == '$') && i + 1 < line.size() && line[i + 1] == c) {
            word += line[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

struct MimeType {
    std::string name, comment;
    std::vector<std::string> extensions;  // from "*.<extension>" glob patterns
};

// The types of a shared-mime-info package.
std::vector<MimeType> mimeTypes(const std::string& nativePath) {
    std::vector<MimeType> types;
    QFile file(QString::fromStdString(nativePath));
    if (!file.open(QIODevice::ReadOnly)) return types;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"mime-type") {
            types.push_back({xml.attributes().value("type").toString().toStdString(), {}, {}});
        } else if (types.empty()) {
            continue;
        } else if (xml.name() == u"comment" && xml.attributes().value("xml:lang").isEmpty()) {
            types.back().comment = xml.readElementText().toStdString();
        } else if (xml.name() == u"glob") {
            const std::string pattern = xml.attributes().value("pattern").toString().toStdString();
            if (pattern.starts_with("*.")) types.back().extensions.push_back(pattern.substr(2));
        }
    }
    return types;
}

}  // namespace

IniEntries parseIni(const std::string& text) {
    IniEntries entries;
    std::istringstream lines(text);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            entries[section];
        } else if (const auto equals = line.find('='); equals != std::string::npos) {
            entries[section][trimmed(line.substr(0, equals))] = trimmed(line.substr(equals + 1));
        }
    }
    return entries;
}

void readDriveRemains(const std::string& driveC, const RemainsProbe& probe, InstallRemains& remains) {
    const fs::path drive(driveC);
    for (const std::string& ini : probe.iniFiles)
        if (fs::exists(drive / nativeSeparators(ini))) remains.ini[ini] = parseIni(readFile(drive / nativeSeparators(ini)));
    for (const std::string& shortcut : probe.shortcuts) {
        const fs::path base = drive / nativeSeparators(shortcut);
        if (fs::exists(base.string() + ".lnk") || fs::exists(base.string() + ".desktop")) remains.shortcuts.insert(shortcut);
    }
    for (const std::string& folder : probe.folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator entry(drive / nativeSeparators(folder), error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string relative = windowsSeparators(entry->path().lexically_relative(drive).string());
            const std::string extension = entry->path().extension().string();
            if (entry->is_directory())
                remains.files[relative] = "<folder>";
            else if (extension != ".lnk" && extension != ".desktop" &&
                     std::find(probe.iniFiles.begin(), probe.iniFiles.end(), relative) == probe.iniFiles.end())
                remains.files[relative] = readFile(entry->path().string());
        }
    }
}

void readRegQuery(const std::string& key, const std::string& output, InstallRemains& remains) {
    for (const auto& [name, value] : regValues(output)) remains.registry[key + "\\" + name] = value.type + " " + value.data;
}

void readRegistryRegistrations(const RemainsProbe& probe, const RegQuery& query, InstallRemains& remains) {
    for (const std::string& name : probe.services) {
        const auto values = regValues(query("HKLM\\System\\CurrentControlSet\\Services\\" + name));
        if (values.empty()) continue;
        auto& service = remains.services[name];
        const auto text = [&](const char* value) { return values.contains(value) ? values.at(value).data : std::string(); };
        setIfAny(service, "DisplayName", text("DisplayName"));
        setIfAny(service, "Description", text("Description"));
        const std::string start = decimal(values.contains("Start") ? values.at("Start") : RegValue{});
        setIfAny(service, "Start", start == "2" ? "auto" : start == "3" ? "demand" : start == "4" ? "disabled" : start);
        const auto [program, arguments] = programAndArguments(text("ImagePath"));
        setIfAny(service, "Program", program);
        setIfAny(service, "Arguments", arguments);
    }
    for (const std::string& name : probe.odbcDrivers)
        for (const auto& [key, value] : regValues(query("HKLM\\Software\\ODBC\\ODBCINST.INI\\" + name)))
            remains.odbcDrivers[name][key] = decimal(value);
    for (const char* root : {"HKLM", "HKCU"}) {
        const std::string sources = std::string(root) + "\\Software\\ODBC\\ODBC.INI\\";
        const auto drivers = regValues(query(sources + "ODBC Data Sources"));
        for (const std::string& name : probe.odbcDataSources) {
            // Windows keeps the driver's library in the source's key, its name in the list of sources.
            for (const auto& [key, value] : regValues(query(sources + name)))
                if (key != "Driver") remains.odbcDataSources[name][key] = decimal(value);
            if (drivers.contains(name)) remains.odbcDataSources[name]["Driver"] = drivers.at(name).data;
        }
    }
    for (const std::string& extension : probe.fileTypes) {
        const auto values = regValues(query("HKCR\\." + extension));
        if (values.empty()) continue;
        auto& type = remains.fileTypes[extension];
        const std::string progId = values.contains("(Default)") ? values.at("(Default)").data : std::string();
        setIfAny(type, "ProgId", progId);
        if (values.contains("Content Type")) setIfAny(type, "ContentType", values.at("Content Type").data);
        if (progId.empty()) continue;
        const auto described = regValues(query("HKCR\\" + progId));
        if (described.contains("(Default)")) setIfAny(type, "Description", described.at("(Default)").data);
        const auto command = regValues(query("HKCR\\" + progId + "\\shell\\open\\command"));
        if (command.contains("(Default)")) setIfAny(type, "Program", programAndArguments(command.at("(Default)").data).first);
    }
}

void readSandboxRegistrations(const std::string& driveC, const std::string& home, const RemainsProbe& probe,
                              InstallRemains& remains) {
    const fs::path drive(driveC);
    const auto windowsForm = [&](const std::string& value) {
        const std::string prefix = drive.string() + "/";
        return value.starts_with(prefix) ? "C:\\" + windowsSeparators(value.substr(prefix.size())) : value;
    };
    for (const std::string& name : probe.services) {
        for (const fs::path& folder : {drive / "etc/systemd/system", fs::path(home) / ".config/systemd/user"}) {
            const fs::path unit = folder / (name + ".service");
            if (!fs::exists(unit)) continue;
            const IniEntries entries = parseIni(readFile(unit.string()));
            const auto text = [&](const char* section, const char* key) {
                return entries.contains(section) && entries.at(section).contains(key) ? entries.at(section).at(key)
                                                                                     : std::string();
            };
            auto& service = remains.services[name];
            setIfAny(service, "DisplayName", text("Unit", "Description"));
            setIfAny(service, "Description", text("Unit", "X-Corvanta-Description"));
            // Enabled: the link `systemctl enable` makes in a target's .wants folder.
            bool enabled = false;
            std::error_code error;
            for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
                if (entry->path().extension() == ".wants" && fs::is_symlink(entry->path() / (name + ".service")))
                    enabled = true;
            service["Start"] = enabled ? "auto" : "demand";
            const std::vector<std::string> words = unitCommandWords(text("Service", "ExecStart"));
            if (words.empty()) continue;
            setIfAny(service, "Program", windowsForm(words.front()));
            std::string arguments;
            for (std::size_t i = 1; i < words.size(); ++i) arguments += (i > 1 ? " " : "") + words[i];
            setIfAny(service, "Arguments", arguments);
        }
    }
    const auto readSections = [&](const fs::path& file, const std::vector<std::string>& names, IniEntries& into) {
        if (!fs::exists(file)) return;
        const IniEntries entries = parseIni(readFile(file.string()));
        for (const std::string& name : names)
            if (entries.contains(name))
                for (const auto& [key, value] : entries.at(name)) into[name][key] = windowsForm(value);
    };
    readSections(drive / "etc/odbcinst.ini", probe.odbcDrivers, remains.odbcDrivers);
    readSections(drive / "etc/odbc.ini", probe.odbcDataSources, remains.odbcDataSources);
    readSections(fs::path(home) / ".odbc.ini", probe.odbcDataSources, remains.odbcDataSources);
    for (const fs::path& share : {fs::path(home) / ".local/share", drive / "usr/local/share"}) {
        constexpr std::string_view prefix = "corvanta-";
        for (const std::string& file : folderEntries((share / "mime/packages").string())) {
            if (!file.starts_with(prefix) || !file.ends_with(".xml")) continue;
            const std::string stem = file.substr(0, file.size() - 4), progId = stem.substr(prefix.size());
            const auto handler = testsupport::readDesktopEntry((share / "applications" / (stem + ".desktop")).string());
            const std::vector<std::string> exec =
                handler.contains("Exec") ? testsupport::execArguments(handler.at("Exec")) : std::vector<std::string>{};
            for (const MimeType& type : mimeTypes((share / "mime/packages" / file).string())) {
                for (const std::string& extension : type.extensions) {
                    if (std::find(probe.fileTypes.begin(), probe.fileTypes.end(), extension) == probe.fileTypes.end())
                        continue;
                    auto& entry = remains.fileTypes[extension];
                    entry["ProgId"] = progId;
                    setIfAny(entry, "ContentType", type.name);
                    setIfAny(entry, "Description", type.comment);
                    if (!exec.empty()) setIfAny(entry, "Program", windowsForm(exec.front()));
                }
            }
        }
    }
}

}  // namespace e2e
