#include "dialogs/rtf_document.h"

#include <QStringList>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "dialogs/ansi_text.h"

namespace dialogs {
namespace {

// Groups nested deeper than this are dropped whole, so hostile input cannot grow the state stack.
constexpr std::size_t maxGroupDepth = 200;
constexpr int maxUnicodeSkip = 16;
constexpr int maxHalfPoints = 3276;

enum class Alignment { Left, Center, Right, Justify };

struct CharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  int halfPoints = 0;  // 0: the viewer's default size
  int font = -1;       // -1: the document's default font
  int colour = 0;      // 0: the automatic colour
  bool operator==(const CharFormat&) const = default;
};

// Where the characters of the current group go.
enum class Destination { Text, FontTable, ColourTable, Skipped };

struct GroupState {
  CharFormat format;
  Alignment alignment = Alignment::Left;
  Destination destination = Destination::Text;
  int unicodeSkip = 1;
};

// A stretch of text in one format; '\n' inside stands for a line break.
struct Run {
  CharFormat format;
  QString text;
};

struct Paragraph {
  Alignment alignment = Alignment::Left;
  std::vector<Run> runs;
};

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

struct RtfContent {
  std::vector<Paragraph> paragraphs;
  std::map<int, QString> fonts;
  std::vector<std::optional<Rgb>> colours;
  int defaultFont = -1;
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations whose content is never text on screen.
bool isSkippedDestination(std::string_view word) {
  static constexpr std::array<std::string_view, 38> words = {
      "stylesheet", "info",      "pict",      "object",     "header",        "headerl",
      "headerr",    "headerf",   "footer",    "footerl",    "footerr",       "footerf",
      "footnote",   "fldinst",   "themedata", "colorschememapping", "latentstyles", "datastore",
      "listtable",  "listoverridetable", "rsidtbl", "generator", "filetbl",  "revtbl",
      "xmlnstbl",   "mmathPr",   "bkmkstart", "bkmkend",    "xe",            "tc",
      "falt",       "nonshppict", "pgdsctbl", "annotation", "atnid",         "atnauthor",
      "userprops",  "docvar"};
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Control words that stand for one character.
std::optional<char16_t> specialCharacter(std::string_view word) {
  static const std::map<std::string_view, char16_t> characters = {
      {"emdash", u'\u2014'},  {"endash", u'\u2013'},    {"lquote", u'\u2018'}, {"rquote", u'\u2019'},
      {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"bullet", u'\u2022'}, {"emspace", u'\u2003'},
      {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},   {"tab", u'\t'},        {"cell", u'\t'},
      {"line", u'\n'}};
  auto found = characters.find(word);
  if (found == characters.end()) return std::nullopt;
  return found->second;
}

class RtfReader {
 public:
  explicit RtfReader(std::string_view rtf) : input_(rtf) {}

  RtfContent read() {
    while (pos_ < input_.size() && !finished_) {
      char c = input_[pos_++];
      if (droppedDepth_ > 0) {
        dropDeepGroupCharacter(c);
        continue;
      }
      switch (c) {
        case '{': openGroup(); break;
        case '}': closeGroup(); break;
        case '\\': readControl(); break;
        case '\r':
        case '\n': break;
        default: byte(c); break;
      }
    }
    if (!current_.runs.empty()) content_.paragraphs.push_back(std::move(current_));
    return std::move(content_);
  }

 private:
  void dropDeepGroupCharacter(char c) {
    if (c == '\\') ++pos_;  // an escaped brace does not count
    else if (c == '{') ++droppedDepth_;
    else if (c == '}') --droppedDepth_;
  }

  void openGroup() {
    skipCount_ = 0;
    if (saved_.size() >= maxGroupDepth) {
      droppedDepth_ = 1;
      return;
    }
    saved_.push_back(state_);
  }

  void closeGroup() {
    skipCount_ = 0;
    if (state_.destination == Destination::FontTable) commitFontName();
    if (saved_.empty()) {
      finished_ = true;  // the outermost group is closed: the document ends here
      return;
    }
    state_ = saved_.back();
    saved_.pop_back();
    if (saved_.empty()) finished_ = true;
  }

  void readControl() {
    if (pos_ >= input_.size()) return;
    if (!isLetter(input_[pos_])) {
      controlSymbol(input_[pos_++]);
      return;
    }
    std::size_t start = pos_;
    while (pos_ < input_.size() && isLetter(input_[pos_])) ++pos_;
    std::string_view word = input_.substr(start, pos_ - start);
    std::optional<int> parameter;
    bool negative = false;
    if (pos_ + 1 < input_.size() && input_[pos_] == '-' && isDigit(input_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    if (pos_ < input_.size() && isDigit(input_[pos_])) {
      std::int64_t value = 0;
      for (; pos_ < input_.size() && isDigit(input_[pos_]); ++pos_) {
        if (value < 100000000) value = value * 10 + (input_[pos_] - '0');
      }
      parameter = static_cast<int>(negative ? -value : value);
    }
    if (pos_ < input_.size() && input_[pos_] == ' ') ++pos_;
    controlWord(word, parameter);
  }

  void controlSymbol(char symbol) {
    if (symbol == '\'') {
      // Two hex digits make a byte; a broken escape shows nothing.
      int high = pos_ < input_.size() ? hexValue(input_[pos_]) : -1;
      if (high < 0) return;
      ++pos_;
      int low = pos_ < input_.size() ? hexValue(input_[pos_]) : -1;
      if (low < 0) return;
      ++pos_;
      byte(static_cast<char>(high * 16 + low));
      return;
    }
    if (skipCount_ > 0) {
      --skipCount_;
      return;
    }
    switch (symbol) {
      case '\\':
      case '{':
      case '}': character(static_cast<char16_t>(symbol)); break;
      case '~': character(u'\u00A0'); break;
      case '_': character(u'\u2011'); break;
      case '*': state_.destination = Destination::Skipped; break;
      case '\r':
      case '\n': endParagraph(); break;
      default: break;  // \- optional hyphen, \| \: and the rest show nothing
    }
  }

  void controlWord(std::string_view word, std::optional<int> parameter) {
    if (word == "bin") {
      // Binary data: skip it whole, never reading past the end.
      std::size_t length = static_cast<std::size_t>(std::max(0, parameter.value_or(0)));
      pos_ += std::min(length, input_.size() - pos_);
      return;
    }
    if (skipCount_ > 0) {
      --skipCount_;
      return;
    }
    if (word == "u" && parameter) {
      // Values above 32767 are written negative; anything outside 16 bits is dropped.
      if (*parameter >= -32768 && *parameter <= 65535) character(static_cast<char16_t>(*parameter & 0xFFFF));
      skipCount_ = state_.unicodeSkip;
      return;
    }
    if (word == "uc") {
      state_.unicodeSkip = std::clamp(parameter.value_or(1), 0, maxUnicodeSkip);
      return;
    }
    if (state_.destination == Destination::Skipped) return;
    if (word == "fonttbl") {
      state_.destination = Destination::FontTable;
    } else if (word == "colortbl") {
      state_.destination = Destination::ColourTable;
    } else if (isSkippedDestination(word)) {
      state_.destination = Destination::Skipped;
    } else if (state_.destination == Destination::FontTable) {
      fontTableWord(word, parameter);
    } else if (state_.destination == Destination::ColourTable) {
      colourTableWord(word, parameter);
    } else {
      textWord(word, parameter);
    }
  }

  void fontTableWord(std::string_view word, std::optional<int> parameter) {
    if (word != "f") return;
    commitFontName();
    tableFont_ = parameter.value_or(0);
  }

  void colourTableWord(std::string_view word, std::optional<int> parameter) {
    int value = std::clamp(parameter.value_or(0), 0, 255);
    if (word == "red") tableColour_.red = value;
    else if (word == "green") tableColour_.green = value;
    else if (word == "blue") tableColour_.blue = value;
    else return;
    tableColourSet_ = true;
  }

  // Character and paragraph formatting, breaks and special characters of the text itself.
  void textWord(std::string_view word, std::optional<int> parameter) {
    const bool on = parameter.value_or(1) != 0;
    CharFormat& format = state_.format;
    if (auto special = specialCharacter(word)) character(*special);
    else if (word == "par" || word == "sect" || word == "page" || word == "row") endParagraph();
    else if (word == "b") format.bold = on;
    else if (word == "i") format.italic = on;
    else if (word == "ul") format.underline = on;
    else if (word == "ulnone") format.underline = false;
    else if (word == "strike") format.strike = on;
    else if (word == "plain") format = CharFormat{};
    else if (word == "fs") format.halfPoints = std::clamp(parameter.value_or(0), 0, maxHalfPoints);
    else if (word == "f") format.font = parameter.value_or(-1);
    else if (word == "cf") format.colour = std::max(0, parameter.value_or(0));
    else if (word == "pard" || word == "ql") state_.alignment = Alignment::Left;
    else if (word == "qc") state_.alignment = Alignment::Center;
    else if (word == "qr") state_.alignment = Alignment::Right;
    else if (word == "qj") state_.alignment = Alignment::Justify;
    else if (word == "deff") content_.defaultFont = parameter.value_or(0);
    // \ansicpg and the other character-set words change nothing: 8-bit text is read as Windows-1252.
  }

  void byte(char c) {
    if (skipCount_ > 0) {
      --skipCount_;
      return;
    }
    QString decoded = fromAnsi(std::string_view(&c, 1));
    character(decoded.at(0).unicode());
  }

  void character(char16_t c) {
    switch (state_.destination) {
      case Destination::Text: appendText(c); break;
      case Destination::FontTable:
        if (c == u';') commitFontName();
        else fontName_.append(QChar(c));
        break;
      case Destination::ColourTable:
        if (c == u';') commitColour();
        break;
      case Destination::Skipped: break;
    }
  }

  void appendText(char16_t c) {
    current_.alignment = state_.alignment;
    if (current_.runs.empty() || !(current_.runs.back().format == state_.format)) {
      current_.runs.push_back(Run{state_.format, {}});
    }
    current_.runs.back().text.append(QChar(c));
  }

  void endParagraph() {
    if (state_.destination != Destination::Text) return;
    current_.alignment = state_.alignment;
    content_.paragraphs.push_back(std::move(current_));
    current_ = Paragraph{};
  }

  void commitFontName() {
    QString name = fontName_.trimmed();
    fontName_.clear();
    if (!name.isEmpty()) content_.fonts[tableFont_] = name;
  }

  void commitColour() {
    content_.colours.push_back(tableColourSet_ ? std::optional<Rgb>(tableColour_) : std::nullopt);
    tableColour_ = Rgb{};
    tableColourSet_ = false;
  }

  std::string_view input_;
  std::size_t pos_ = 0;
  bool finished_ = false;
  GroupState state_;
  std::vector<GroupState> saved_;
  int droppedDepth_ = 0;
  int skipCount_ = 0;  // characters still to drop after a \u character
  Paragraph current_;
  RtfContent content_;
  int tableFont_ = 0;
  QString fontName_;
  Rgb tableColour_;
  bool tableColourSet_ = false;
};

QString alignmentAttribute(Alignment alignment) {
  switch (alignment) {
    case Alignment::Center: return QStringLiteral(" align=\"center\"");
    case Alignment::Right: return QStringLiteral(" align=\"right\"");
    case Alignment::Justify: return QStringLiteral(" align=\"justify\"");
    case Alignment::Left: break;
  }
  return {};
}

QString runStyle(const CharFormat& format, const RtfContent& content) {
  QString style;
  if (format.bold) style += QStringLiteral("font-weight:bold; ");
  if (format.italic) style += QStringLiteral("font-style:italic; ");
  if (format.underline || format.strike) {
    style += QStringLiteral("text-decoration:");
    if (format.underline) style += QStringLiteral(" underline");
    if (format.strike) style += QStringLiteral(" line-through");
    style += QStringLiteral("; ");
  }
  if (format.halfPoints > 0) style += QStringLiteral("font-size:%1pt; ").arg(format.halfPoints / 2.0);
  auto font = content.fonts.find(format.font >= 0 ? format.font : content.defaultFont);
  if (font != content.fonts.end()) {
    QString name = font->second;
    name.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
    style += QStringLiteral("font-family:'%1'; ").arg(name.toHtmlEscaped());
  }
  if (format.colour > 0 && static_cast<std::size_t>(format.colour) < content.colours.size()) {
    if (const std::optional<Rgb>& rgb = content.colours[static_cast<std::size_t>(format.colour)]) {
      style += QStringLiteral("color:#%1%2%3; ")
                   .arg(rgb->red, 2, 16, QLatin1Char('0'))
                   .arg(rgb->green, 2, 16, QLatin1Char('0'))
                   .arg(rgb->blue, 2, 16, QLatin1Char('0'));
    }
  }
  return style.trimmed();
}

QString paragraphHtml(const Paragraph& paragraph, const RtfContent& content) {
  QString body;
  for (const Run& run : paragraph.runs) {
    if (run.text.isEmpty()) continue;
    QString text = run.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    QString style = runStyle(run.format, content);
    if (style.isEmpty()) body += text;
    else body += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
  }
  QString margins = QStringLiteral("margin-top:0px; margin-bottom:0px; white-space:pre-wrap;");
  if (body.isEmpty()) {
    return QStringLiteral("<p style=\"-qt-paragraph-type:empty; %1\"><br /></p>\n").arg(margins);
  }
  return QStringLiteral("<p%1 style=\"%2\">%3</p>\n").arg(alignmentAttribute(paragraph.alignment), margins, body);
}

}  // namespace

bool looksLikeRtf(std::string_view bytes) {
  std::size_t start = bytes.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && bytes.substr(start).starts_with("{\\rtf");
}

QString rtfToHtml(std::string_view rtf) {
  RtfContent content = RtfReader(rtf).read();
  QString html = QStringLiteral("<html><body>\n");
  for (const Paragraph& paragraph : content.paragraphs) html += paragraphHtml(paragraph, content);
  html += QStringLiteral("</body></html>");
  return html;
}

QString rtfToPlainText(std::string_view rtf) {
  RtfContent content = RtfReader(rtf).read();
  QStringList paragraphs;
  for (const Paragraph& paragraph : content.paragraphs) {
    QString text;
    for (const Run& run : paragraph.runs) text += run.text;
    paragraphs.append(text);
  }
  return paragraphs.join(QLatin1Char('\n'));
}

void loadRtf(QTextDocument& document, std::string_view rtf) { document.setHtml(rtfToHtml(rtf)); }

}  // namespace dialogs
