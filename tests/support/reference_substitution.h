#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The straightforward variable substitution, kept deliberately simple so that the fast store can
// be checked against it byte for byte: one case-insensitive replace-all per entry and pass.
namespace testsupport {

using ReferenceEntries = std::vector<std::pair<std::string, std::string>>;  // name, value in store order

// Each pass: "$NEWLINE$" (any case) -> CR LF, then every entry's "$name$" (any case) -> value in
// order; passes repeat while the result holds "$" and differs from the pass input, at most
// maxPasses times (the last pass is kept).
std::string referenceSubstitute(std::string_view text, const ReferenceEntries& entries, int maxPasses);

// The same, giving up (no value) as soon as an intermediate text is longer than maxLength; lets
// generated cases that grow without end be recognised and skipped.
std::optional<std::string> referenceSubstituteWithin(std::string_view text, const ReferenceEntries& entries,
                                                     int maxPasses, std::size_t maxLength);

}  // namespace testsupport
