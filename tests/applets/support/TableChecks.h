// Helpers of the table tests of every applet: repeated values in a table, the form of an
// identifier text, and the categories of a parameter description built by the tree engine.
// Include inside the test's anonymous namespace.

// The values the projection gives that occur more than once.
template <class Range, class Projection> std::set<std::string> duplicates(const Range& rows, Projection key) {
    std::set<std::string> seen;
    std::set<std::string> twice;
    for (const auto& row : rows) {
        std::string value = key(row);
        if (!seen.insert(value).second) {
            twice.insert(value);
        }
    }
    return twice;
}

const std::set<std::string> kNone;

// Five groups of lower-case hexadecimal digits of lengths 8, 4, 4, 4 and 12, joined by hyphens.
inline bool isGuidText(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (hyphen ? c != '-' : !(std::isdigit(c) || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The children of a category in creation order: categories by display name, parameters by name.
inline std::vector<std::string> childNames(const ParameterInfoNode& category) {
    std::vector<std::string> names;
    const auto& block = category.value.category;
    for (std::int32_t i = 0; i < block.childCount; ++i) {
        const ParameterInfoNode* child = block.children[i];
        names.push_back(child->kind == PARAMETER_INFO_CATEGORY ? child->displayName : child->name);
    }
    return names;
}

// The category and every category below it.
inline std::size_t countCategories(const ParameterInfoNode& category) {
    std::size_t count = 1;
    const auto& block = category.value.category;
    for (std::int32_t i = 0; i < block.childCount; ++i) {
        if (block.children[i]->kind == PARAMETER_INFO_CATEGORY) {
            count += countCategories(*block.children[i]);
        }
    }
    return count;
}
