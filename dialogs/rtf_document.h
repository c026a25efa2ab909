#pragma once
#include <QString>

#include <string_view>

class QTextDocument;

namespace dialogs {

// True when the bytes start (after leading white space) with the RTF signature "{\rtf".
bool looksLikeRtf(std::string_view bytes);

// Reads the common RTF control words (groups, paragraphs, character formatting, font and colour
// tables, alignment, escapes and Unicode characters) of an 8-bit RTF text in Windows-1252.
// Destinations that are not text (font/colour tables, style sheet, info, pictures, \* groups) are
// never shown. Malformed or truncated input gives the text read so far; raw RTF never shows.

// The formatted text as HTML for QTextDocument::setHtml.
QString rtfToHtml(std::string_view rtf);

// The text alone: paragraphs separated by '\n', \line as '\n', \tab as '\t'.
QString rtfToPlainText(std::string_view rtf);

// Replaces the document's content with the formatted text.
void loadRtf(QTextDocument& document, std::string_view rtf);

}  // namespace dialogs
