// One list of the mixins an applet class is built from, expanded twice: into its base classes and
// into its friend declarations (a mixin reaches the class's private members through self()), so the
// two cannot drift apart. The applet names its mixins, instantiated over its class, in base-class
// order, AppletInstance left out, as an X-macro (one X(...) per line in the applet headers):
//
//     #define KALT_KESTREL_MIXINS(X) X(kalt::framework::CommonSdkHandlers<FgHxWrapperImpl>) X(...)
//
//     class FgHxWrapperImpl final : KALT_APPLET_BASES(FgHxWrapperImpl, KALT_KESTREL_MIXINS) {
//         KALT_APPLET_FRIENDS(FgHxWrapperImpl, KALT_KESTREL_MIXINS)
//         ...
//     };
//     #undef KALT_KESTREL_MIXINS
//
// AppletInstance<Applet> is always the first base and a friend, and so is createInstance<Applet>,
// which constructs the class.
#pragma once

#include "wrapper/AppletInstance.h"

#define KALT_APPLET_BASE_ENTRY(...) , public __VA_ARGS__
#define KALT_APPLET_FRIEND_ENTRY(...) friend class __VA_ARGS__;

// The base-clause of the applet class: AppletInstance<Applet>, then the listed mixins.
#define KALT_APPLET_BASES(Applet, MIXINS)                                                                    \
    public ::kalt::framework::AppletInstance<Applet> MIXINS(KALT_APPLET_BASE_ENTRY)

// The friend declarations, first in the class body (they leave the access as it was).
#define KALT_APPLET_FRIENDS(Applet, MIXINS)                                                                  \
    friend class ::kalt::framework::AppletInstance<Applet>;                                                  \
    MIXINS(KALT_APPLET_FRIEND_ENTRY)                                                                         \
    friend ::FgHxWrapper* ::kalt::framework::createInstance<Applet>(std::uint64_t, std::int32_t*,            \
                                                                    std::uint32_t);
