#pragma once

#include <sys/auxv.h>

namespace orvelo {

// True when the kernel started the process in secure-execution mode: it gained privileges at
// exec (file capabilities, set-user-ID), so its environment is its invoker's to choose. (Here,
// so that talvord asks it without the widgets' library.)
inline bool secureExecution() {
    return ::getauxval(AT_SECURE) != 0;
}

// For a program in secure-execution mode, before its application object: removes the
// variables through which Qt would load code or read files its invoker chose (every QT_*
// variable but the display scale ones), hands Qt the program name alone (no
// -platformpluginpath and the like: argc becomes 1), keeps the plugin folders to the installed
// one and loads no platform theme the desktop names (a theme can load toolkits that honour
// their own module variables).
void confineQt(int &argc);

} // namespace orvelo
