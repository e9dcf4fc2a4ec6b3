// The printing system's library is loaded when the program first hands it a
// document, not at start-up: linked in, it and the libraries it needs in turn
// (encryption, service discovery, Kerberos) were loaded and bound by every
// start-up. These definitions stand in for the library's functions that the
// printer surface calls; each forwards to the library, loaded on first use.
// Where the library cannot be loaded, each fails as the library does when no
// printing system answers.

#include <cups/cups.h>
#include <dlfcn.h>

namespace {

void* Library()
{
    static void* const library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    return library;
}

template <typename Function>
Function* Resolve(const char* name)
{
    void* const library = Library();
    return library != nullptr ? reinterpret_cast<Function*>(::dlsym(library, name)) : nullptr;
}

}  // namespace

extern "C" {

cups_dest_t* cupsGetNamedDest(http_t* http, const char* name, const char* instance)
{
    static auto* const forward = Resolve<decltype(cupsGetNamedDest)>("cupsGetNamedDest");
    return forward != nullptr ? forward(http, name, instance) : nullptr;
}

void cupsFreeDests(int count, cups_dest_t* dests)
{
    static auto* const forward = Resolve<decltype(cupsFreeDests)>("cupsFreeDests");
    if (forward != nullptr) forward(count, dests);
}

const char* cupsGetOption(const char* name, int count, cups_option_t* options)
{
    static auto* const forward = Resolve<decltype(cupsGetOption)>("cupsGetOption");
    return forward != nullptr ? forward(name, count, options) : nullptr;
}

int cupsAddOption(const char* name, const char* value, int count, cups_option_t** options)
{
    static auto* const forward = Resolve<decltype(cupsAddOption)>("cupsAddOption");
    return forward != nullptr ? forward(name, value, count, options) : count;
}

void cupsFreeOptions(int count, cups_option_t* options)
{
    static auto* const forward = Resolve<decltype(cupsFreeOptions)>("cupsFreeOptions");
    if (forward != nullptr) forward(count, options);
}

int cupsPrintFile2(http_t* http, const char* name, const char* filename, const char* title, int count,
                   cups_option_t* options)
{
    static auto* const forward = Resolve<decltype(cupsPrintFile2)>("cupsPrintFile2");
    return forward != nullptr ? forward(http, name, filename, title, count, options) : 0;
}

const char* cupsLastErrorString()
{
    static auto* const forward = Resolve<decltype(cupsLastErrorString)>("cupsLastErrorString");
    return forward != nullptr ? forward() : "the printing system's library cannot be loaded";
}

}  // extern "C"
