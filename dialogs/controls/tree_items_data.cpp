/*
 * Parses the designer's Items.Data bytes into a tree of TreeNodeData. readTreeItemsData reads the
 * top-level count and asks NodeReader for that many nodes. NodeReader::node reads one record, then
 * recurses for its children, which follow that record directly. A single read position walks the
 * whole buffer, so nodes must be read in stream order, and any short or inconsistent field empties
 * the whole result.
 */
#include "dialogs/controls/tree_items_data.h"

#include <cstdint>

namespace dialogs {
namespace {

constexpr std::size_t fixedRecordFields = 6 * 4;  // the indexes, the data field and the child count
constexpr int deepestNode = 100;                  // as deep as the form reader lets components nest

class NodeReader {
public:
    explicit NodeReader(std::string_view data) : data_(data) {}

    std::optional<std::uint32_t> number() {
        if (data_.size() - position_ < 4) return std::nullopt;
        std::uint32_t value = 0;
        // Little-endian: the bytes 01 00 00 00 give 1.
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data_[position_ + static_cast<std::size_t>(i)]);
        position_ += 4;
        return value;
    }

    bool node(std::vector<TreeNodeData>& siblings, int depth) {
        std::optional<std::uint32_t> size = number();
        // A record must hold the 24 fixed bytes plus the text length byte, and must fit in what is
        // left; deeper than deepestNode fails too.
        if (!size || depth > deepestNode || *size < fixedRecordFields + 1 || *size > data_.size() - position_) return false;
        std::string_view record = data_.substr(position_, *size);
        std::uint32_t childCount = 0;
        // The child count is the last four fixed bytes, offsets 20 to 23, read little-endian.
        for (int i = 0; i < 4; ++i)
            childCount = (childCount << 8) | static_cast<unsigned char>(record[fixedRecordFields - 1 - static_cast<std::size_t>(i)]);
        std::size_t textLength = static_cast<unsigned char>(record[fixedRecordFields]);
        // Example: size 30 with length byte 5 takes the text from bytes 25 to 29; 24 + 1 + 5 = 30
        // fits.
        if (fixedRecordFields + 1 + textLength > record.size()) return false;
        position_ += *size;
        TreeNodeData node{std::string(record.substr(fixedRecordFields + 1, textLength)), {}};
        // Each child takes at least one record, so a count beyond the bytes left is malformed.
        if (childCount > (data_.size() - position_) / (4 + fixedRecordFields + 1)) return false;
        // With 100 bytes left, at most 100 / 29 = 3 children pass the check above.
        for (std::uint32_t i = 0; i < childCount; ++i)
            if (!this->node(node.children, depth + 1)) return false;
        siblings.push_back(std::move(node));
        return true;
    }

private:
    std::string_view data_;
    std::size_t position_ = 0;
};

}  // namespace

std::optional<std::vector<TreeNodeData>> readTreeItemsData(std::string_view data) {
    NodeReader reader(data);
    std::optional<std::uint32_t> count = reader.number();
    if (!count) return std::nullopt;
    std::vector<TreeNodeData> nodes;
    for (std::uint32_t i = 0; i < *count; ++i)
        if (!reader.node(nodes, 0)) return std::nullopt;
    return nodes;
}

}  // namespace dialogs
