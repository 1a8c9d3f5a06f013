/*
 * Builds a GenApi register description of one port's parameter tree. build writes the XML header
 * and then walks the store's top-level categories depth-first; DocumentWriter writes a register
 * element, and for most kinds a feature element, for each visible parameter of a supported kind,
 * and files each feature under a flat category named after its immediate parent. writeTail has to
 * come after all parameters are written, because it renames categories that clash with anything
 * written and only then emits the category list and the port element. writeToBuffer checks its
 * arguments, builds the document into a string and copies it to the caller's buffer, always
 * reporting the size needed with the terminator.
 */
#include "paraminfo/ParameterInfoBuilderXML.h"

#include "configfile/TextScan.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// The GenApi namespace of every element; it is written again, together with the schema file name,
// in xsi:schemaLocation.
constexpr std::string_view genApiNamespace = "http://www.genicam.org/GenApi/Version_1_0";
constexpr std::string_view schemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view genApiSchemaFile = "GenApiSchema_Version_1_0.xsd";
constexpr std::string_view rootCategoryName = "Root";
// The name of the single port element, which every register points to through pPort; no category
// may take this name.
constexpr std::string_view portName = "DevicePort";
// Direct register access parameters are a diagnosis aid and never described to GenApi clients.
constexpr std::string_view directRegisterAccessCategory = "Direct Register Access";
// A parameter's register is named after it with this suffix (all but strings).
constexpr std::string_view registerSuffix = "_Reg";
// Appended to a category's identifier when a feature or register already has that name.
constexpr std::string_view categorySuffix = "_Category";

// A null name becomes an empty view, so comparisons and empty checks need no null test.
std::string_view textOf(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view{};
}

// Replaces the five XML special characters with entities, for example a<b becomes a&lt;b; any
// other character is copied as it is.
std::string xmlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"':
            escaped += "&quot;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Keeps letters at every position and digits and "_" at every position but the first; drops the rest.
std::string toXmlIdentifier(std::string_view text) {
    std::string identifier;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digitOrUnderscore = (c >= '0' && c <= '9') || c == '_';
        if (letter || (digitOrUnderscore && i > 0)) {
            identifier += c;
        }
    }
    return identifier;
}

// A category of the document: the root, or one per tree category that directly holds a written
// parameter (equal identifiers merge).
struct XmlCategory {
    std::string name;
    std::vector<std::unique_ptr<XmlCategory>> subCategories;
    std::vector<std::string> features;

    // Searches by exact name; only the root holds sub-categories, because addFeature adds them
    // nowhere else.
    XmlCategory* findSubCategory(std::string_view wanted) const {
        for (const auto& sub : subCategories) {
            if (sub->name == wanted) {
                return sub.get();
            }
        }
        return nullptr;
    }
};

class DocumentWriter {
public:
    // out is held by reference and must outlive the writer, since every element is appended to it
    // directly.
    explicit DocumentWriter(std::string& out) : out(out) { root.name = rootCategoryName; }

    void writeHeader(std::string_view modelName);
    void writeChildren(const ParameterInfoNode& node, const ParameterInfoNode& parent);
    void writeCategory(const XmlCategory& category);
    void writeTail();

private:
    void writeNode(const ParameterInfoNode& node, const ParameterInfoNode& parent);
    void addFeature(std::string_view categoryName, std::string_view featureName);
    void writeRegisterCommon(const ParameterInfoNode& node, int length);
    void writeDescription(const ParameterInfoNode& node);
    void writeRegisterNamePart(const ParameterInfoNode& node);
    void writeIntegerFeature(const ParameterInfoNode& node);
    void writeEnumerationFeature(const ParameterInfoNode& node);
    void writeStringFeature(const ParameterInfoNode& node);
    void writeDoubleFeature(const ParameterInfoNode& node);
    void keepCategoryNamesUnique();
    bool isOtherElementName(std::string_view name) const;
    // Appends the parts and a line feed.
    template <class... Parts> void line(const Parts&... parts) {
        (out.append(parts), ...);
        out.append("\n");
    }

    std::string& out;
    XmlCategory root;
    // The parameters written so far, by name (the tree's text, which lives as long as the
    // writer), each with whether a register "<name>_Reg" goes with it (all but strings). The
    // categories are named last, against these.
    struct WrittenParameter {
        std::string_view name;
        bool withRegister;
    };
    std::vector<WrittenParameter> written;
};

// The last attribute line closes the start tag of the root element; only the model name varies,
// and it is escaped because it comes from the caller.
void DocumentWriter::writeHeader(std::string_view modelName) {
    line("<RegisterDescription");
    line("ModelName=\"", xmlEscape(modelName), "\"");
    line("VendorName=\"Torvane\"");
    line("StandardNameSpace=\"None\"");
    line("SchemaMajorVersion=\"1\"");
    line("SchemaMinorVersion=\"0\"");
    line("SchemaSubMinorVersion=\"1\"");
    line("MajorVersion=\"1\"");
    line("MinorVersion=\"0\"");
    line("SubMinorVersion=\"0\"");
    line("ProductGuid=\"0\"");
    line("VersionGuid=\"0\"");
    line("xmlns=\"", genApiNamespace, "\"");
    line("xmlns:xsi=\"", schemaInstanceNamespace, "\"");
    line("xsi:schemaLocation=\"", genApiNamespace, " ", genApiSchemaFile, "\">");
}

// A category passes itself as parent to its children, so each parameter is filed under its nearest
// enclosing category and nested categories end up side by side under the root. Null children, a
// null child array and a childCount of 0 or less add nothing.
void DocumentWriter::writeChildren(const ParameterInfoNode& node, const ParameterInfoNode& parent) {
    if (node.kind != PARAMETER_INFO_CATEGORY) {
        writeNode(node, parent);
        return;
    }
    const ParameterInfoCategoryBlock& block = node.value.category;
    for (std::int32_t i = 0; i < block.childCount && block.children != nullptr; ++i) {
        if (block.children[i] != nullptr) {
            writeChildren(*block.children[i], node);
        }
    }
}

// The Direct Register Access test compares the display name of the immediate parent only.
void DocumentWriter::writeNode(const ParameterInfoNode& node, const ParameterInfoNode& parent) {
    if (node.visible == 0 || textOf(parent.displayName) == directRegisterAccessCategory) {
        return;
    }
    switch (node.kind) {
    case PARAMETER_INFO_INT32:
    case PARAMETER_INFO_INT32_SIGNED:
        writeIntegerFeature(node);
        break;
    case PARAMETER_INFO_ENUMERATION:
        writeEnumerationFeature(node);
        break;
    case PARAMETER_INFO_STRING:
        writeStringFeature(node);
        break;
    case PARAMETER_INFO_DOUBLE:
        writeDoubleFeature(node);
        break;
    default:
        // Arrays and 64-bit integers have no GenApi form here.
        return;
    }
    // The feature joins the category formed from the parent's display name, and its raw name is
    // remembered for the clash check in writeTail.
    addFeature(textOf(parent.displayName), textOf(node.name));
    written.push_back({textOf(node.name), node.kind != PARAMETER_INFO_STRING});
    out.append("\n\r");
}

// Equal identifiers merge, so "Image Format" and "ImageFormat" share one category. New categories
// are appended in the order first met, which is also the order writeCategory lists them.
void DocumentWriter::addFeature(std::string_view categoryName, std::string_view featureName) {
    const std::string category = toXmlIdentifier(categoryName);
    XmlCategory* target = &root;
    if (!category.empty()) {
        target = root.findSubCategory(category);
        if (target == nullptr) {
            root.subCategories.push_back(std::make_unique<XmlCategory>());
            target = root.subCategories.back().get();
            target->name = category;
        }
    }
    target->features.push_back(toXmlIdentifier(featureName));
}

void DocumentWriter::writeRegisterCommon(const ParameterInfoNode& node, int length) {
    // A parameter with id 0 gets no Address element.
    if (node.id != 0) {
        line("<Address>", kalt::files::formatInt(node.id), "</Address>");
    }
    line("<Length>", kalt::files::formatInt(length), "</Length>");
    // Access bit 1 is read and bit 2 is write: access 3 gives RW, 1 gives RO, 2 gives WO, and 0
    // gives an empty mode.
    const bool readable = (node.access & 1) != 0;
    const bool writable = (node.access & 2) != 0;
    const char* mode = readable && writable ? "RW" : readable ? "RO" : writable ? "WO" : "";
    line("<AccessMode>", mode, "</AccessMode>");
    line("<pPort>", portName, "</pPort>");
}

void DocumentWriter::writeDescription(const ParameterInfoNode& node) {
    if (!textOf(node.displayName).empty()) {
        line("<Description>", xmlEscape(node.displayName), "</Description>");
    }
}

// The register is named after the parameter plus "_Reg", which is what each feature's pValue
// points to. A null name writes no Name attribute, but the tag is still closed.
void DocumentWriter::writeRegisterNamePart(const ParameterInfoNode& node) {
    if (node.name != nullptr) {
        out.append("Name=\"").append(xmlEscape(node.name)).append("_Reg\"");
    }
    line(">");
}

void DocumentWriter::writeIntegerFeature(const ParameterInfoNode& node) {
    const std::string name = xmlEscape(textOf(node.name));
    // GenApi integers are signed 64-bit numbers, so each kind's values are written as what they
    // are: the signed kind as signed (-1), the other as its unsigned 32-bit value (4294967294).
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t inc = 0;
    if (node.kind == PARAMETER_INFO_INT32_SIGNED) {
        min = node.value.int32Limits.min;
        max = node.value.int32Limits.max;
        inc = node.value.int32Limits.inc;
    } else {
        min = node.value.uint32Limits.min;
        max = node.value.uint32Limits.max;
        inc = node.value.uint32Limits.inc;
    }
    out.append("<IntReg ");
    writeRegisterNamePart(node);
    // Length 8 for the parameter named FG_TRANSFER_LEN and 4 for every other integer.
    writeRegisterCommon(node, textOf(node.name) == "FG_TRANSFER_LEN" ? 8 : 4);
    line("<Sign>Signed</Sign>");
    line("<Endianess>LittleEndian</Endianess>");
    line("</IntReg>");
    line("<Integer Name='", name, "'>");
    writeDescription(node);
    line("<pValue>", name, "_Reg</pValue>");
    line("<Min>", kalt::files::formatInt(min), "</Min>");
    line("<Max>", kalt::files::formatInt(max), "</Max>");
    // Inc is left out when it is 0.
    if (inc != 0) {
        line("<Inc>", kalt::files::formatInt(inc), "</Inc>");
    }
    out.append("</Integer>");
}

void DocumentWriter::writeEnumerationFeature(const ParameterInfoNode& node) {
    const std::string name = xmlEscape(textOf(node.name));
    const ParameterInfoEnumerationBlock& block = node.value.enumeration;
    // Entries by ascending value; of equal values the last one in the node is listed.
    std::map<std::int32_t, const char*> entries;
    if (block.entryValues != nullptr && block.entryDescriptions != nullptr) {
        for (std::int32_t i = 0; i < block.entryCount; ++i) {
            if (block.entryDescriptions[i] != nullptr) {
                // Entries with a null description are skipped. With values {2, 1, 2} and
                // descriptions {A, B, C}, the list is 1:B, 2:C.
                entries[block.entryValues[i]] = block.entryDescriptions[i];
            }
        }
    }
    line("<Enumeration Name='", name, "'>");
    writeDescription(node);
    for (const auto& [value, description] : entries) {
        line("<EnumEntry Name=\"", xmlEscape(description), "\">");
        line("<Value>", kalt::files::formatInt(value), "</Value>");
        line("</EnumEntry>");
    }
    line("<pValue>", name, "_Reg</pValue>");
    line("</Enumeration>");
    line("");
    out.append("<IntReg ");
    writeRegisterNamePart(node);
    // The enumeration's register is always 4 bytes and unsigned, whatever the entry values are.
    writeRegisterCommon(node, 4);
    line("<Sign>Unsigned</Sign>");
    line("<Endianess>LittleEndian</Endianess>");
    out.append("</IntReg>");
}

void DocumentWriter::writeStringFeature(const ParameterInfoNode& node) {
    // A string has only a register, named after the parameter without a suffix and 4096 bytes
    // long, which is why writeNode records it with withRegister false.
    out.append("<StringReg ");
    if (node.name != nullptr) {
        out.append("Name=\"").append(xmlEscape(node.name)).append("\"");
    }
    line(">");
    writeDescription(node);
    writeRegisterCommon(node, 4096);
    out.append("</StringReg>");
}

void DocumentWriter::writeDoubleFeature(const ParameterInfoNode& node) {
    const std::string name = xmlEscape(textOf(node.name));
    out.append("<FloatReg ");
    writeRegisterNamePart(node);
    // The float register is 8 bytes, and it is written before the Float feature that points to it.
    writeRegisterCommon(node, 8);
    line("<Endianess>LittleEndian</Endianess>");
    line("</FloatReg>");
    line("<Float Name=\"", name, "\">");
    writeDescription(node);
    line("<pValue>", name, "_Reg</pValue>");
    // Exact limits: a client that sets the minimum it read must not fall below the true one.
    line("<Min>", kalt::files::formatDoubleRoundTrip(node.value.doubleLimits.min), "</Min>");
    line("<Max>", kalt::files::formatDoubleRoundTrip(node.value.doubleLimits.max), "</Max>");
    out.append("</Float>");
}

void DocumentWriter::writeCategory(const XmlCategory& category) {
    out.append("<Category Name='").append(category.name).append("' ");
    // Only the root carries the Standard namespace attribute.
    if (category.name == rootCategoryName) {
        out.append("NameSpace='Standard'");
    }
    line(" >");
    // Sub-categories are listed before features, and each sub-category's own element follows after
    // its parent's closing tag.
    for (const auto& sub : category.subCategories) {
        line("<pFeature>", sub->name, "</pFeature>");
    }
    for (const auto& feature : category.features) {
        line("<pFeature>", feature, "</pFeature>");
    }
    line("</Category>");
    for (const auto& sub : category.subCategories) {
        writeCategory(*sub);
    }
}

// A GenApi client looks nodes up by name, so a category named like a feature (a design category
// FG_FORMAT beside the parameter FG_FORMAT) would hide the feature: such a category takes a suffix
// (and a number where that name is taken too), in its own element and in the root's list alike.
// Category names are identifiers, which escaping leaves unchanged, so the parameters' own names
// are compared as they are.
void DocumentWriter::keepCategoryNamesUnique() {
    // Example: a category FG_FORMAT beside a parameter FG_FORMAT becomes FG_FORMAT_Category, or
    // FG_FORMAT_Category2, 3 and so on when that name is taken too. A category named GAIN_Reg
    // clashes with a parameter GAIN that has a register.
    std::set<std::string, std::less<>> categoryNames;
    std::set<std::string_view> registerStems; // categories named "<x>_Reg", by x
    for (const auto& sub : root.subCategories) {
        categoryNames.insert(sub->name);
        if (std::string_view(sub->name).ends_with(registerSuffix)) {
            registerStems.insert(
                std::string_view(sub->name).substr(0, sub->name.size() - registerSuffix.size()));
        }
    }
    std::set<std::string, std::less<>> clashing;
    for (const std::string_view name : {rootCategoryName, portName}) {
        if (categoryNames.contains(name)) {
            clashing.emplace(name);
        }
    }
    for (const WrittenParameter& parameter : written) {
        if (categoryNames.contains(parameter.name)) {
            clashing.emplace(parameter.name);
        }
        if (parameter.withRegister && registerStems.contains(parameter.name)) {
            clashing.insert(std::string(parameter.name).append(registerSuffix));
        }
    }
    for (const auto& sub : root.subCategories) {
        if (!clashing.contains(sub->name)) {
            continue;
        }
        std::string unique = sub->name + std::string(categorySuffix);
        for (int number = 2; categoryNames.contains(unique) || isOtherElementName(unique); ++number) {
            unique = sub->name + std::string(categorySuffix) + kalt::files::formatInt(number);
        }
        // Adding the new name keeps later renames from choosing it. Renaming the sub-category
        // itself keeps the root's pFeature list and the category element in step, because
        // writeCategory reads both from sub->name.
        categoryNames.insert(unique);
        sub->name = unique;
    }
}

// Whether an element other than a sub-category has the name: the root, the port, a parameter's
// feature or register.
bool DocumentWriter::isOtherElementName(std::string_view name) const {
    if (name == rootCategoryName || name == portName) {
        return true;
    }
    for (const WrittenParameter& parameter : written) {
        // A string parameter GAIN takes only the name GAIN, while any other kind also takes
        // GAIN_Reg; the length check makes GAIN_X_Reg a different name.
        if (parameter.name == name ||
            (parameter.withRegister && name.size() == parameter.name.size() + registerSuffix.size() &&
             name.starts_with(parameter.name) && name.ends_with(registerSuffix))) {
            return true;
        }
    }
    return false;
}

void DocumentWriter::writeTail() {
    // Must run after all parameters are written, since the clash check needs the full list of
    // written names.
    keepCategoryNamesUnique();
    writeCategory(root);
    line("<Port Name=\"", portName, "\"></Port>");
    line("</RegisterDescription>");
}

} // namespace

// Keeps references to store and to the model name's text, so both must outlive the builder.
ParameterInfoBuilderXML::ParameterInfoBuilderXML(const ParameterInfoStore& store, std::string_view modelName,
                                                 int port)
    : store(store), modelName(modelName), port(port) {}

std::string& ParameterInfoBuilderXML::build(std::string& out) const {
    // Cleared first, so a reused string holds only this document.
    out.clear();
    out.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n");
    DocumentWriter writer(out);
    writer.writeHeader(modelName);
    // Newest top-level category first, as the store chains them.
    for (const ParameterInfoNode* category = store.getHead(port); category != nullptr;
         category = category->next) {
        // Top-level nodes that are not categories are skipped; the children of each top-level
        // category are written with that category as their parent.
        if (category->kind != PARAMETER_INFO_CATEGORY) {
            continue;
        }
        const ParameterInfoCategoryBlock& block = category->value.category;
        for (std::int32_t i = 0; i < block.childCount && block.children != nullptr; ++i) {
            if (block.children[i] != nullptr) {
                writer.writeChildren(*block.children[i], *category);
            }
        }
    }
    writer.writeTail();
    return out;
}

int ParameterInfoBuilderXML::writeToBuffer(const ParameterInfoStore& store, std::string_view modelName,
                                           int port, char* buffer, std::uint64_t* size) {
    // No size pointer means there is nowhere to report the length, so nothing is built.
    if (size == nullptr) {
        return -2070;
    }
    // A buffer with size 0 cannot hold even the terminator and is refused before the document is
    // built.
    if (*size == 0 && buffer != nullptr) {
        return -500;
    }
    // A negative port, or a port without a parameter tree, is refused before any building.
    if (port < 0 || store.getHead(port) == nullptr) {
        return -2075;
    }
    std::string document;
    ParameterInfoBuilderXML(store, modelName, port).build(document);
    // A null buffer is a size query: only *size is set. Example: a 1000-character document sets
    // *size to 1001, which the caller can then allocate.
    if (buffer != nullptr) {
        // The terminator needs one byte more: with a 1000-character document, a *size of 1000
        // gives -500 and leaves *size unchanged, while 1001 succeeds.
        if (document.size() >= *size) {
            return -500;
        }
        std::memcpy(buffer, document.data(), document.size());
        // The whole rest of the buffer is zeroed, not only the terminator byte.
        std::memset(buffer + document.size(), 0, *size - document.size());
    }
    *size = document.size() + 1;
    return 0;
}
