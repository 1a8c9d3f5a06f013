// Writes one port's parameter-information tree as a GenApi register description: every visible
// integer, enumeration, string and double parameter becomes a register of the virtual port
// "DevicePort" at the address of its SDK id together with the feature that presents it, and the
// categories that directly hold written parameters are listed, flat, under the root category.
//
// Applications and tools compare these documents byte for byte, so the text is fixed to the byte:
// line ends (including the line feed and carriage return after each feature), blanks, order and
// number formats (integers in signed decimal, doubles with 12 significant digits or as many more
// as the value needs to read back exactly, decimal point). Every element has a name of its own.
#pragma once

#include "paraminfo/ParameterInfoStore.h"

#include <cstdint>
#include <string>
#include <string_view>

class ParameterInfoBuilderXML {
public:
    // modelName is the applet name the document names as its model.
    ParameterInfoBuilderXML(const ParameterInfoStore& store, std::string_view modelName, int port);

    // Writes the whole document into out (replacing its content) and returns out. The tree is read
    // as it is at this moment; nothing is cached.
    std::string& build(std::string& out) const;

    // Hands the document of a port out through a caller's buffer of *size bytes:
    // - a NULL buffer asks for the size: *size receives the document length plus one, result 0;
    // - the document and its terminator are copied and the rest of the buffer zero-filled, *size
    //   receives the length plus one, result 0;
    // - -500 for a buffer of size 0 or one without room for the terminator (*size unchanged, nothing
    //   copied), -2075 for a port without a tree, -2070 for a NULL size.
    static int writeToBuffer(const ParameterInfoStore& store, std::string_view modelName, int port,
                             char* buffer, std::uint64_t* size);

private:
    const ParameterInfoStore& store;
    std::string modelName;
    int port;
};
