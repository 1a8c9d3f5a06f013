// Each applet's GenApi register description as a real GenICam consumer reads it: Aravis loads the
// document into its fake device, which then describes itself with it. Every reference between
// nodes resolves, every node has a name of its own, and the limits Aravis reads are the limits of
// the parameter-information tree the document was written from, for each applet on its own and
// with the direct register access and design parameter nodes switched on.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "paraminfo/ParameterInfoStore.h"

#include <arv.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using kalt_test::ScopedEnv;

constexpr std::uint64_t kDevice = 1;

// A parameter the writer describes, as the tree holds it.
struct TreeParameter {
    const ParameterInfoNode* node;
    std::string category; // the parent category's display name
};

// Every parameter of the tree by name, in walk order, with its parent category.
std::multimap<std::string, TreeParameter> treeParameters(const ParameterInfoNode* head) {
    std::multimap<std::string, TreeParameter> parameters;
    std::function<void(const ParameterInfoNode&)> walk = [&](const ParameterInfoNode& category) {
        const ParameterInfoCategoryBlock& block = category.value.category;
        for (std::int32_t i = 0; i < block.childCount; ++i) {
            const ParameterInfoNode& child = *block.children[i];
            if (child.kind == PARAMETER_INFO_CATEGORY) {
                walk(child);
            } else if (child.name != nullptr) {
                parameters.emplace(child.name, TreeParameter{&child, category.displayName});
            }
        }
    };
    for (const ParameterInfoNode* category = head; category != nullptr; category = category->next) {
        walk(*category);
    }
    return parameters;
}

// Whether the writer puts the parameter into the document (visible, one of the kinds GenApi
// describes here, not a direct register access parameter).
bool described(const TreeParameter& parameter) {
    const ParameterInfoNode& node = *parameter.node;
    const bool kindDescribed = node.kind == PARAMETER_INFO_INT32 ||
                               node.kind == PARAMETER_INFO_INT32_SIGNED ||
                               node.kind == PARAMETER_INFO_ENUMERATION ||
                               node.kind == PARAMETER_INFO_STRING || node.kind == PARAMETER_INFO_DOUBLE;
    return kindDescribed && node.visible != 0 && parameter.category != "Direct Register Access";
}

// An error Aravis reported, taken over and freed.
std::string takeError(GError*& error) {
    if (error == nullptr) {
        return {};
    }
    std::string message = error->message;
    g_clear_error(&error);
    return message.empty() ? "error" : message;
}

// The child property element of a node that refers to another node by the given name (pValue).
ArvGcNode* linkedNode(ArvDomNode* node, const char* property) {
    for (ArvDomNode* child = arv_dom_node_get_first_child(node); child != nullptr;
         child = arv_dom_node_get_next_sibling(child)) {
        if (ARV_IS_GC_PROPERTY_NODE(child) && std::string(arv_dom_node_get_node_name(child)) == property) {
            return arv_gc_property_node_get_linked_node(ARV_GC_PROPERTY_NODE(child));
        }
    }
    return nullptr;
}

// Every property element below a node that names another node (pValue, pPort, pFeature, ...)
// names one that exists.
void expectReferencesResolve(ArvDomNode* node, const std::string& owner) {
    for (ArvDomNode* child = arv_dom_node_get_first_child(node); child != nullptr;
         child = arv_dom_node_get_next_sibling(child)) {
        if (ARV_IS_GC_PROPERTY_NODE(child)) {
            ArvGcPropertyNode* property = ARV_GC_PROPERTY_NODE(child);
            if (arv_gc_property_node_get_node_type(property) >= ARV_GC_PROPERTY_NODE_TYPE_P_UNKNONW) {
                EXPECT_NE(arv_gc_property_node_get_linked_node(property), nullptr)
                    << owner << ": " << arv_dom_node_get_node_name(child) << " names no node";
            }
        }
        expectReferencesResolve(child, owner);
    }
}

// The fake device that describes itself with a document, and the document's nodes as Aravis
// holds them.
class AravisDevice {
public:
    AravisDevice(const std::string& document, const std::filesystem::path& file) {
        std::ofstream(file, std::ios::binary) << document;
        arv_set_fake_camera_genicam_filename(file.c_str());
        GError* error = nullptr;
        device_ = arv_fake_device_new("GENAPI0", &error);
        error_ = takeError(error);
        if (device_ != nullptr) {
            genicam_ = arv_device_get_genicam(device_);
        }
    }
    ~AravisDevice() {
        if (device_ != nullptr) {
            g_object_unref(device_);
        }
    }
    AravisDevice(const AravisDevice&) = delete;
    AravisDevice& operator=(const AravisDevice&) = delete;

    ArvDevice* device() const { return device_; }
    ArvGc* genicam() const { return genicam_; }
    const std::string& error() const { return error_; }

    // The elements directly below RegisterDescription: every node of the document.
    std::vector<ArvDomNode*> nodes() const {
        std::vector<ArvDomNode*> nodes;
        ArvDomElement* description = arv_dom_document_get_document_element(ARV_DOM_DOCUMENT(genicam_));
        for (ArvDomNode* child = arv_dom_node_get_first_child(ARV_DOM_NODE(description)); child != nullptr;
             child = arv_dom_node_get_next_sibling(child)) {
            if (arv_dom_node_get_node_type(child) == ARV_DOM_NODE_TYPE_ELEMENT_NODE) {
                nodes.push_back(child);
            }
        }
        return nodes;
    }

private:
    ArvDevice* device_ = nullptr;
    ArvGc* genicam_ = nullptr;
    std::string error_;
};

class AravisReadsTheDocument : public kalt_test::AppletTest {
protected:
    void check(const char* designNodes) {
        ScopedEnv dra("KALT_ENABLE_DRA", designNodes);
        ScopedEnv dhxa("KALT_ENABLE_DHXA", designNodes);
        kalt_test::ScopedWorkFolder folder("genicam-" + GetParam());
        void** slot = open(kDevice, 0);
        ASSERT_NE(*slot, nullptr);

        std::uint64_t size = 0;
        ASSERT_EQ(exports().Fg_getParameterInfoXML(slot, 0, nullptr, &size), 0);
        std::string document(size, '\0');
        ASSERT_EQ(exports().Fg_getParameterInfoXML(slot, 0, document.data(), &size), 0);
        document.resize(size - 1);
        const std::multimap<std::string, TreeParameter> tree =
            treeParameters(exports().Fg_getParameterInfo(slot, 0));

        AravisDevice aravis(document, folder.path() / (GetParam() + ".xml"));
        ASSERT_NE(aravis.device(), nullptr) << aravis.error();
        ASSERT_NE(aravis.genicam(), nullptr);
        std::size_t xmlSize = 0;
        const char* xml = arv_device_get_genicam_xml(aravis.device(), &xmlSize);
        ASSERT_NE(xml, nullptr);
        ASSERT_EQ(std::string(xml, xmlSize), document)
            << "the fake device describes itself with the document";

        std::map<std::string, int> seen;
        int limitsCompared = 0;
        for (ArvDomNode* node : aravis.nodes()) {
            const std::string element = arv_dom_node_get_node_name(node);
            ASSERT_TRUE(ARV_IS_GC_FEATURE_NODE(node)) << "Aravis does not know the element " << element;
            const std::string name = arv_gc_feature_node_get_name(ARV_GC_FEATURE_NODE(node));
            SCOPED_TRACE(element + " " + name);
            EXPECT_EQ(++seen[name], 1) << "two nodes share the name";
            EXPECT_EQ(ARV_DOM_NODE(arv_gc_get_node(aravis.genicam(), name.c_str())), node)
                << "the name leads to another node";
            expectReferencesResolve(node, name);

            const bool integer = ARV_IS_GC_INTEGER_NODE(node);
            const bool real = ARV_IS_GC_FLOAT_NODE(node);
            if (!integer && !real) {
                continue;
            }
            // The tree's limits of the parameter of that name.
            const auto [first, last] = tree.equal_range(name);
            ASSERT_EQ(std::distance(first, last), 1) << "one parameter of that name in the tree";
            const ParameterInfoNode& parameter = *first->second.node;
            GError* error = nullptr;
            if (integer) {
                ArvGcInteger* feature = ARV_GC_INTEGER(node);
                const std::int64_t min = arv_gc_integer_get_min(feature, &error);
                EXPECT_EQ(takeError(error), "");
                const std::int64_t max = arv_gc_integer_get_max(feature, &error);
                EXPECT_EQ(takeError(error), "");
                EXPECT_LE(min, max);
                if (parameter.kind == PARAMETER_INFO_INT32_SIGNED) {
                    EXPECT_EQ(min, parameter.value.int32Limits.min);
                    EXPECT_EQ(max, parameter.value.int32Limits.max);
                } else {
                    EXPECT_EQ(parameter.kind, PARAMETER_INFO_INT32);
                    EXPECT_EQ(min, parameter.value.uint32Limits.min);
                    EXPECT_EQ(max, parameter.value.uint32Limits.max);
                }
            } else {
                ArvGcFloat* feature = ARV_GC_FLOAT(node);
                const double min = arv_gc_float_get_min(feature, &error);
                EXPECT_EQ(takeError(error), "");
                const double max = arv_gc_float_get_max(feature, &error);
                EXPECT_EQ(takeError(error), "");
                EXPECT_LE(min, max);
                EXPECT_EQ(parameter.kind, PARAMETER_INFO_DOUBLE);
                EXPECT_EQ(min, parameter.value.doubleLimits.min);
                EXPECT_EQ(max, parameter.value.doubleLimits.max);
            }
            ++limitsCompared;

            // The value through its register and the port, where the fake device maps the address
            // (SDK ids above its memory are described all the same, but cannot be read there).
            ArvGcNode* reg = linkedNode(node, "pValue");
            ASSERT_TRUE(reg != nullptr && ARV_IS_GC_REGISTER(reg));
            const std::uint64_t address = arv_gc_register_get_address(ARV_GC_REGISTER(reg), &error);
            EXPECT_EQ(takeError(error), "");
            const std::uint64_t length = arv_gc_register_get_length(ARV_GC_REGISTER(reg), &error);
            EXPECT_EQ(takeError(error), "");
            const bool readable = (parameter.access & 1) != 0;
            if (readable && address + length <= ARV_FAKE_CAMERA_MEMORY_SIZE) {
                if (integer) {
                    arv_gc_integer_get_value(ARV_GC_INTEGER(node), &error);
                } else {
                    arv_gc_float_get_value(ARV_GC_FLOAT(node), &error);
                }
                EXPECT_EQ(takeError(error), "") << "reading the value at " << address;
            }
        }

        // Every parameter the tree describes is a node of its kind.
        int describedNumeric = 0;
        for (const auto& [name, parameter] : tree) {
            if (!described(parameter)) {
                continue;
            }
            SCOPED_TRACE(name);
            ArvGcNode* node = arv_gc_get_node(aravis.genicam(), name.c_str());
            ASSERT_NE(node, nullptr);
            switch (parameter.node->kind) {
            case PARAMETER_INFO_INT32:
            case PARAMETER_INFO_INT32_SIGNED:
                EXPECT_TRUE(ARV_IS_GC_INTEGER_NODE(node));
                ++describedNumeric;
                break;
            case PARAMETER_INFO_DOUBLE:
                EXPECT_TRUE(ARV_IS_GC_FLOAT_NODE(node));
                ++describedNumeric;
                break;
            case PARAMETER_INFO_ENUMERATION:
                EXPECT_TRUE(ARV_IS_GC_ENUMERATION(node));
                break;
            default:
                EXPECT_TRUE(ARV_IS_GC_STRING_REG_NODE(node));
            }
        }
        EXPECT_EQ(limitsCompared, describedNumeric);
        EXPECT_GT(limitsCompared, 0);
    }
};

TEST_P(AravisReadsTheDocument, OfTheApplet) {
    check(nullptr);
}

TEST_P(AravisReadsTheDocument, WithRegisterAndDesignNodes) {
    check("1");
}

KALT_TEST_OVER_APPLETS(AravisReadsTheDocument, kalt_test::kEveryApplet);

} // namespace
