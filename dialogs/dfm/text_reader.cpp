/*
 * Parses the text form of a form file into a Component tree. Lexer turns the UTF-8 text into
 * tokens and tracks line and column for error messages. Parser holds one token of look-ahead in
 * current_ and descends by recursion from object to property to value. Quoted parts and #nn codes
 * merge into one string token, and hex digits in braces become one binary token. The parser then
 * picks the narrowest Value type for each value. Every error throws FormError through Lexer::fail
 * with the file name and position.
 */
#include "dialogs/dfm/text_form.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "dialogs/dfm/form_error.h"
#include "platform/ascii_text.h"

namespace dfm {
namespace {

// End is also what next() returns once the input is used up, and it is the kind a new Token starts
// with.
enum class TokenKind { Identifier, Integer, Float, String, Binary, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;        // identifier, number text (with any float suffix), symbol, binary bytes
  std::u32string chars;    // string characters
  // Holds the parsed value of Integer tokens only.
  std::int64_t integer = 0;
  int line = 1;
  int column = 1;
};

// The cast to unsigned char keeps bytes above 0x7F valid arguments for isalpha and isalnum.
bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Lexer {
 public:
  // A UTF-8 byte-order mark is skipped. lineStart_ stays 0, so columns on the first line still
  // count its three bytes.
  Lexer(std::string_view text, std::string_view fileName) : text_(text), fileName_(fileName) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") position_ = 3;
  }

  // Formats the message as file:line:column: what.
  [[noreturn]] void fail(const std::string& what, int line, int column) const {
    throw FormError(std::string(fileName_) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
  }

  // Dispatches on the first character after whitespace. A sign starts a number only when a digit
  // or $ follows it. Otherwise it becomes a Symbol, such as the + that joins strings.
  Token next() {
    skipSpace();
    Token token;
    token.line = line_;
    token.column = column();
    if (atEnd()) return token;
    char c = text_[position_];
    if (isIdentifierStart(c)) {
      token.kind = TokenKind::Identifier;
      readIdentifier(token);
    } else if (isDigit(c) || c == '$' || ((c == '-' || c == '+') && nextIsNumberStart())) {
      readNumber(token);
    } else if (c == '\'' || c == '#') {
      token.kind = TokenKind::String;
      readString(token);
    } else if (c == '{') {
      token.kind = TokenKind::Binary;
      readBinary(token);
    } else {
      token.kind = TokenKind::Symbol;
      token.text = std::string(1, c);
      advance();
    }
    return token;
  }

 private:
  bool atEnd() const { return position_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const {
    return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
  }
  // Columns count bytes, not characters, from the start of the current line.
  int column() const { return static_cast<int>(position_ - lineStart_) + 1; }

  // Only \n starts a new line, so a \r counts as an ordinary byte.
  void advance() {
    if (text_[position_] == '\n') {
      ++line_;
      lineStart_ = position_ + 1;
    }
    ++position_;
  }

  void skipSpace() {
    while (!atEnd() && std::isspace(static_cast<unsigned char>(text_[position_]))) advance();
  }

  bool nextIsNumberStart() const { return isDigit(peek(1)) || peek(1) == '$'; }

  // Identifiers may be dotted (Font.Name); dots join identifier parts.
  void readIdentifier(Token& token) {
    for (;;) {
      while (!atEnd() && isIdentifierPart(peek())) {
        token.text += peek();
        advance();
      }
      // A dot continues the identifier only when a letter or underscore follows it, so Font.Name
      // is read as one token.
      if (peek() != '.' || !isIdentifierStart(peek(1))) break;
      token.text += '.';
      advance();
    }
  }

  // line and startColumn are captured before anything is consumed, so errors point at the start of
  // the number.
  void readNumber(Token& token) {
    int line = line_, startColumn = column();
    bool negative = false;
    if (peek() == '-' || peek() == '+') {
      negative = peek() == '-';
      token.text += peek();
      advance();
    }
    if (peek() == '$') {
      advance();
      std::uint64_t number = 0;
      int digits = 0;
      // More than 16 hex digits cannot fit in 64 bits, so reading fails at the 17th.
      for (int digit; (digit = hexDigit(peek())) >= 0; advance(), ++digits) {
        if (digits == 16) fail("hexadecimal number too long", line, startColumn);
        number = number * 16 + static_cast<std::uint64_t>(digit);
      }
      if (digits == 0) fail("hexadecimal digits expected after $", line_, column());
      token.kind = TokenKind::Integer;
      // $FFFFFFFF and the like are 32-bit bit patterns, as the IDE writes colours and masks.
      std::int64_t value = digits <= 8 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(number))
                                       : static_cast<std::int64_t>(number);
      // Up to 8 digits are read as signed 32-bit, so $FFFFFFFF gives -1 and -$FFFFFFFF gives 1.
      // From 9 to 16 digits, the full 64-bit pattern is kept.
      token.integer = negative ? -value : value;
      return;
    }
    bool isFloat = false;
    // A sign is accepted inside a number only right after e or E, as in 1.5e-3. Any dot or
    // exponent letter makes the token a Float.
    while (isDigit(peek()) || peek() == '.' || peek() == 'e' || peek() == 'E' ||
           ((peek() == '-' || peek() == '+') && (token.text.back() == 'e' || token.text.back() == 'E'))) {
      if (!isDigit(peek())) isFloat = true;
      token.text += peek();
      advance();
    }
    if (isFloat) {
      token.kind = TokenKind::Float;
      // The suffix is matched without regard to case and stored in lower case, so 2.5S and 2.5s
      // read the same.
      char suffix = static_cast<char>(std::tolower(static_cast<unsigned char>(peek())));
      if (suffix == 's' || suffix == 'c' || suffix == 'd') {
        token.text += suffix;
        advance();
      }
      return;
    }
    // from_chars rejects a leading +, so it is stripped first. Values beyond the int64 range fail
    // here.
    token.kind = TokenKind::Integer;
    std::string_view digits = token.text;
    if (digits.front() == '+') digits.remove_prefix(1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), token.integer);
    if (error != std::errc() || end != digits.data() + digits.size())
      fail("integer out of range: " + token.text, line, startColumn);
  }

  // A run of quoted parts and #nn characters with nothing between them is one string.
  void readString(Token& token) {
    // Loops over adjacent parts, so 'a'#13#10'b' gives four characters. Any other character ends
    // the token.
    for (;;) {
      if (peek() == '\'') {
        int line = line_, startColumn = column();
        advance();
        for (;;) {
          // A string may not continue past the end of its line.
          if (atEnd() || peek() == '\n' || peek() == '\r') fail("unterminated string", line, startColumn);
          if (peek() == '\'') {
            // A doubled quote is an escape: the first quote is skipped and the second is kept as a
            // character.
            if (peek(1) != '\'') break;
            advance();
          }
          token.chars += readUtf8Character();
        }
        advance();
      } else if (peek() == '#') {
        int line = line_, startColumn = column();
        advance();
        std::uint32_t code = 0;
        int digits = 0;
        if (peek() == '$') {
          advance();
          // #$ allows up to 7 hex digits and # up to 8 decimal digits. Any further digits are left
          // for the next token, and codes above 0x10FFFF fail.
          for (int digit; (digit = hexDigit(peek())) >= 0 && digits < 7; advance(), ++digits) code = code * 16 + static_cast<std::uint32_t>(digit);
        } else {
          for (; isDigit(peek()) && digits < 8; advance(), ++digits) code = code * 10 + static_cast<std::uint32_t>(peek() - '0');
        }
        if (digits == 0 || code > 0x10FFFF) fail("bad character code", line, startColumn);
        token.chars += static_cast<char32_t>(code);
      } else {
        return;
      }
    }
  }

  // Decodes one UTF-8 character; a byte that does not start a valid sequence stands for itself.
  char32_t readUtf8Character() {
    unsigned char lead = static_cast<unsigned char>(peek());
    // extra is the number of continuation bytes: 3 for a lead byte from F0 to F4, 2 from E0 to EF,
    // 1 from C2 to DF, and 0 otherwise.
    int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
    if (lead >= 0xF5) extra = 0;
    // Keeps the payload bits of the lead byte. For example, 0xC3 & 0x1F = 0x03, and with 0xA9
    // following, 0x03<<6 | 0x29 = 0xE9.
    char32_t code = extra == 0 ? lead : (lead & (0x3F >> extra));
    for (int i = 1; i <= extra; ++i) {
      unsigned char part = static_cast<unsigned char>(peek(i));
      // When a continuation byte is missing, only the lead byte is consumed and returned as a
      // character by itself.
      if ((part & 0xC0) != 0x80) {
        extra = 0;
        code = lead;
        break;
      }
      code = (code << 6) | (part & 0x3F);
    }
    for (int i = 0; i <= extra; ++i) advance();
    return code;
  }

  // Whitespace, including newlines, may appear between any hex digits. Each pair of digits forms
  // one byte, high nibble first.
  void readBinary(Token& token) {
    int line = line_, startColumn = column();
    advance();
    int high = -1;
    for (;;) {
      if (atEnd()) fail("unterminated binary data", line, startColumn);
      char c = peek();
      if (c == '}') break;
      if (!std::isspace(static_cast<unsigned char>(c))) {
        int digit = hexDigit(c);
        if (digit < 0) fail(std::string("bad hexadecimal digit '") + c + "' in binary data", line_, column());
        if (high < 0) {
          high = digit;
        } else {
          token.text += static_cast<char>(high * 16 + digit);
          high = -1;
        }
      }
      advance();
    }
    if (high >= 0) fail("odd number of hexadecimal digits in binary data", line_, column());
    advance();
  }

  std::string_view text_;
  std::string_view fileName_;
  std::size_t position_ = 0;
  std::size_t lineStart_ = 0;
  int line_ = 1;
};

// current_ always holds the next unconsumed token. Each parse method starts on its construct's
// first token and leaves current_ just past what it read.
class Parser {
 public:
  // Loads the first token so current_ is valid before form() runs.
  Parser(std::string_view text, std::string_view fileName) : lexer_(text, fileName) { advance(); }

  Component form() {
    Component root = object(0);
    // Only whitespace may follow the root's end.
    if (current_.kind != TokenKind::End) fail("text after the final end");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { lexer_.fail(what, current_.line, current_.column); }

  void advance() { current_ = lexer_.next(); }

  bool atWord(std::string_view word) const { return current_.kind == TokenKind::Identifier && platform::equalsIgnoringCase(current_.text, word); }
  bool atSymbol(char symbol) const { return current_.kind == TokenKind::Symbol && current_.text[0] == symbol; }
  bool atObjectStart() const { return atWord("object") || atWord("inherited") || atWord("inline"); }

  std::string describeCurrent() const {
    switch (current_.kind) {
      case TokenKind::End: return "end of file";
      case TokenKind::String: return "a string";
      case TokenKind::Binary: return "binary data";
      default: return "'" + current_.text + "'";
    }
  }

  void expectSymbol(char symbol) {
    if (!atSymbol(symbol)) fail(std::string("'") + symbol + "' expected but " + describeCurrent() + " found");
    advance();
  }

  std::string identifier(const char* what) {
    if (current_.kind != TokenKind::Identifier) fail(std::string(what) + " expected but " + describeCurrent() + " found");
    std::string name = current_.text;
    advance();
    return name;
  }

  void checkDepth(int depth) const {
    if (depth > maxNestingDepth) fail("nested too deeply");
  }

  // Child positions and item orders must fit in 32 bits, which is the same integer check the
  // binary writer applies.
  Value integerInBrackets() {
    expectSymbol('[');
    if (current_.kind != TokenKind::Integer) fail("integer expected but " + describeCurrent() + " found");
    Value value = Value::fromInteger(current_.integer);
    if (value.type == ValueType::Int64) fail("integer out of range");
    advance();
    expectSymbol(']');
    return value;
  }

  // depth counts nested objects, lists and collections. The keyword sets the filer flag. In the
  // name-less form, such as object TButton, the single identifier is taken as the class name.
  Component object(int depth) {
    checkDepth(depth);
    Component component;
    std::uint8_t flags = 0;
    if (atWord("inherited")) flags = filer::inherited;
    else if (atWord("inline")) flags = filer::inlined;
    else if (!atWord("object")) fail("'object' expected but " + describeCurrent() + " found");
    advance();
    std::string first = identifier("component name");
    if (atSymbol(':')) {
      advance();
      component.name = first;
      component.className = identifier("class name");
    } else {
      component.className = first;
    }
    if (atSymbol('[')) {
      flags |= filer::childPosition;
      component.childPosition = integerInBrackets();
    }
    // filerFlags stays absent for a plain object without a position, so no prefix byte is written
    // for it.
    if (flags != 0) component.filerFlags = flags;
    while (!atWord("end") && !atObjectStart()) component.properties.push_back(property(depth));
    // All properties must come before the first child object, so a property after a child fails
    // here.
    while (!atWord("end")) {
      if (!atObjectStart()) fail("'object' or 'end' expected but " + describeCurrent() + " found");
      component.children.push_back(object(depth + 1));
    }
    advance();
    return component;
  }

  Property property(int depth) {
    Property property;
    property.name = identifier("property name");
    expectSymbol('=');
    property.value = value(depth);
    return property;
  }

  // The current token's kind decides which kind of value is built. Integers get the narrowest type
  // through fromInteger.
  Value value(int depth) {
    checkDepth(depth);
    switch (current_.kind) {
      case TokenKind::Integer: {
        Value value = Value::fromInteger(current_.integer);
        advance();
        return value;
      }
      case TokenKind::Float: return floatValue();
      case TokenKind::String: return stringValue();
      case TokenKind::Binary: {
        Value value;
        value.type = ValueType::Binary;
        value.bytes = current_.text;
        advance();
        return value;
      }
      case TokenKind::Identifier: return identifierValue();
      case TokenKind::Symbol:
        if (atSymbol('[')) return setValue();
        if (atSymbol('(')) return listValue(depth);
        if (atSymbol('<')) return collectionValue(depth);
        break;
      case TokenKind::End: break;
    }
    // Reached for End and for any symbol that does not start a value.
    fail("value expected but " + describeCurrent() + " found");
  }

  // A suffix of s, d or c selects Single, Date or Currency, and no suffix gives Extended.
  Value floatValue() {
    std::string text = current_.text;
    char suffix = text.back();
    if (suffix == 's' || suffix == 'c' || suffix == 'd') text.pop_back();
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);
    long double number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) fail("bad number " + current_.text);
    advance();
    if (suffix == 's') return Value::fromSingle(static_cast<float>(number));
    if (suffix == 'd') return Value::fromDate(static_cast<double>(number));
    if (suffix == 'c') return Value::fromCurrency(number);
    return Value::fromExtended(number);
  }

  // Characters up to 255 are stored as Latin-1 bytes, anything else as UTF-16.
  Value stringValue() {
    std::u32string chars = current_.chars;
    advance();
    // Parts joined with + are concatenated before the string type is chosen.
    while (atSymbol('+')) {
      advance();
      if (current_.kind != TokenKind::String) fail("string expected after '+' but " + describeCurrent() + " found");
      chars += current_.chars;
      advance();
    }
    // For example, 'café' stays Latin-1 and becomes a String, while a single character above 0xFF
    // switches the whole string to UTF-16.
    bool latin1 = true;
    for (char32_t c : chars) latin1 = latin1 && c <= 0xFF;
    if (latin1) {
      std::string bytes;
      for (char32_t c : chars) bytes += static_cast<char>(c);
      return Value::fromLatin1(std::move(bytes));
    }
    std::u16string wide;
    for (char32_t c : chars) {
      // Characters above 0xFFFF become surrogate pairs. For example, U+1F600 gives 0xD83D followed
      // by 0xDE00.
      if (c >= 0x10000) {
        wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        wide += static_cast<char16_t>(c);
      }
    }
    return Value::fromWide(std::move(wide));
  }

  Value identifierValue() {
    std::string name = current_.text;
    advance();
    // True, False and nil are matched without regard to case. Any other word becomes an Ident,
    // limited to 255 bytes by its one-byte length.
    if (platform::equalsIgnoringCase(name, "True")) return Value::fromBoolean(true);
    if (platform::equalsIgnoringCase(name, "False")) return Value::fromBoolean(false);
    if (platform::equalsIgnoringCase(name, "nil")) {
      Value value;
      value.type = ValueType::Nil;
      return value;
    }
    if (name.size() > 255) fail("identifier longer than 255 characters");
    return Value::fromIdent(std::move(name));
  }

  // An empty [] is allowed. Otherwise, names are separated by commas, with no trailing comma.
  Value setValue() {
    advance();
    Value value;
    value.type = ValueType::Set;
    if (atSymbol(']')) {
      advance();
      return value;
    }
    for (;;) {
      value.names.push_back(identifier("set element"));
      if (atSymbol(']')) break;
      expectSymbol(',');
    }
    advance();
    return value;
  }

  // Elements are parsed one level deeper, so deeply nested lists reach the checkDepth limit.
  Value listValue(int depth) {
    advance();
    Value value;
    value.type = ValueType::List;
    while (!atSymbol(')')) value.list.push_back(this->value(depth + 1));
    advance();
    return value;
  }

  // Each item takes the form item, an optional order in brackets, its properties, then end. Items
  // cannot hold nested objects.
  Value collectionValue(int depth) {
    advance();
    Value value;
    value.type = ValueType::Collection;
    while (!atSymbol('>')) {
      if (!atWord("item")) fail("'item' or '>' expected but " + describeCurrent() + " found");
      advance();
      CollectionItem item;
      if (atSymbol('[')) item.order = integerInBrackets();
      while (!atWord("end")) item.properties.push_back(property(depth + 1));
      advance();
      value.items.push_back(std::move(item));
    }
    advance();
    return value;
  }

  Lexer lexer_;
  Token current_;
};

}  // namespace

// Parses a whole file with one temporary Parser.
Component readTextForm(std::string_view text, std::string_view fileName) { return Parser(text, fileName).form(); }

}  // namespace dfm
