// Reading an applet's parameter description in tests: the tree of Fg_getParameterInfo with the
// category path of every node, and the GenApi document of Fg_getParameterInfoXML.
#pragma once

#include "AppletTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace kalt_test::description {

using kalt::host::AppletInstance;

// Every parameter node of port 0 with the path of categories it sits in ("Trigger/Queue").
struct DescribedTree {
    std::vector<std::string> topLevel; // from the port's first node along next
    std::int32_t categoryCount = 0;
    std::int32_t parameterCount = 0;
    // Keyed by parameter id; a second node with the same id replaces the first here, and collect
    // reports it before that happens.
    std::map<std::int32_t, const ParameterInfoNode*> nodes;
    std::map<std::int32_t, std::string> paths;
    std::map<std::string, const ParameterInfoNode*> categories; // by path
};

// Depth first: counts the category, stores it under its path, and checks each child's index, depth
// and parent name; child categories recurse with "/" and their name added (Trigger then Queue
// gives "Trigger/Queue"), other nodes are stored under the path of the category holding them.
inline void collect(const ParameterInfoNode* category, const std::string& path, DescribedTree& tree) {
    ++tree.categoryCount;
    tree.categories[path] = category;
    const auto& block = category->value.category;
    // The two match once every child slot was filled.
    EXPECT_EQ(block.nextChildIndex, block.childCount) << path;
    for (std::int32_t i = 0; i < block.childCount; ++i) {
        const ParameterInfoNode* child = block.children[i];
        EXPECT_EQ(child->indexInParent, i) << path;
        if (child->kind == PARAMETER_INFO_CATEGORY) {
            EXPECT_EQ(child->depth, category->depth + 1);
            EXPECT_STREQ(child->parentName, category->displayName);
            collect(child, path + "/" + child->displayName, tree);
        } else {
            ++tree.parameterCount;
            EXPECT_EQ(tree.nodes.count(child->id), 0u) << "id " << child->id << " twice";
            tree.nodes[child->id] = child;
            tree.paths[child->id] = path;
        }
    }
}

inline DescribedTree describe(AppletInstance& instance) {
    DescribedTree tree;
    // Top-level categories form a list linked by next; if the first call returns null the tree
    // stays empty.
    for (const ParameterInfoNode* top = instance.exports().Fg_getParameterInfo(instance.slot(), 0);
         top != nullptr; top = top->next) {
        tree.topLevel.emplace_back(top->displayName);
        EXPECT_EQ(top->depth, 0);
        collect(top, top->displayName, tree);
    }
    return tree;
}

inline std::string parameterInfoXml(AppletInstance& instance) {
    std::uint64_t size = 0;
    // The first call, without a buffer, only reports the size; the second fills a buffer of that
    // size.
    EXPECT_EQ(instance.exports().Fg_getParameterInfoXML(instance.slot(), 0, nullptr, &size), 0);
    std::string document(size, '\0');
    EXPECT_EQ(instance.exports().Fg_getParameterInfoXML(instance.slot(), 0, document.data(), &size), 0);
    // Cuts at the first NUL, so the text's length is returned and not the buffer's.
    document.resize(document.find('\0'));
    return document;
}

inline std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// Every element closed in order, one root element.
inline bool tagsBalance(const std::string& document) {
    std::vector<std::string> open;
    std::size_t roots = 0;
    // Tags starting with '?' are skipped; tags ending in '/' neither open nor close. A tag opened
    // while nothing is open counts as a root. For "<a><b/></a>", a opens as the one root, b is
    // skipped, and /a closes it.
    for (std::size_t at = document.find('<'); at != std::string::npos; at = document.find('<', at + 1)) {
        std::size_t end = document.find('>', at);
        if (end == std::string::npos) {
            return false;
        }
        std::string tag = document.substr(at + 1, end - at - 1);
        if (tag.empty() || tag[0] == '?') {
            continue;
        }
        std::string name =
            tag.substr(tag[0] == '/' ? 1 : 0, tag.find_first_of(" \t\n\r/", 1) - (tag[0] == '/'));
        if (tag[0] == '/') {
            if (open.empty() || open.back() != name) {
                return false;
            }
            open.pop_back();
        } else if (tag.back() != '/') {
            roots += open.empty() ? 1 : 0;
            open.push_back(name);
        }
    }
    return open.empty() && roots == 1;
}

inline std::vector<std::string> pFeaturesOf(const std::string& document, const std::string& categoryOpening) {
    std::vector<std::string> features;
    // Only pFeature elements before the first </Category> after the opening are taken; if the
    // opening is absent, both positions become npos and the list is empty.
    std::size_t at = document.find(categoryOpening);
    std::size_t end = document.find("</Category>", at);
    const std::string open = "<pFeature>";
    for (at = document.find(open, at); at < end; at = document.find(open, at + 1)) {
        std::size_t first = at + open.size();
        features.push_back(document.substr(first, document.find('<', first) - first));
    }
    return features;
}

// The document is well formed: balanced by our own reading and, where the build machine has
// xmllint, by it too.
inline void expectWellFormed(const std::string& document, const std::string& name) {
    EXPECT_TRUE(tagsBalance(document));
#if !defined(_WIN32)
    // xmllint exits with 0 only for a well-formed file; the file is removed afterwards.
    const std::string file = ::testing::TempDir() + name + "-description.xml";
    std::ofstream(file, std::ios::binary) << document;
    EXPECT_EQ(std::system(("xmllint --noout " + file).c_str()), 0);
    std::remove(file.c_str());
#else
    // Only the tag check runs here; the cast keeps the unused parameter from warning.
    static_cast<void>(name);
#endif
}

} // namespace kalt_test::description
