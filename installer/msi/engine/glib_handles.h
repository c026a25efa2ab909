#pragma once
#include <glib-object.h>

#include <memory>
#include <string>

// Owning pointers for the GLib objects of libmsi and libgcab, and the text of a GError.
namespace installer::msi {

struct GObjectRelease {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};
template <typename Object>
using GObjectPointer = std::unique_ptr<Object, GObjectRelease>;

struct GErrorRelease {
    void operator()(GError* error) const {
        if (error) g_error_free(error);
    }
};
using GErrorPointer = std::unique_ptr<GError, GErrorRelease>;

// A GError's message, or `fallback` when the library gave none.
inline std::string errorText(const GError* error, const char* fallback) {
    return error && error->message ? std::string(error->message) : std::string(fallback);
}

// Takes a GLib-allocated text, returning it as a std::string (empty for null).
inline std::string takeText(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

}  // namespace installer::msi
