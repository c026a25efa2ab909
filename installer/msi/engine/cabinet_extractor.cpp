#include "installer/msi/engine/cabinet_extractor.h"

#include <libgcab.h>

#include <exception>

#include "installer/msi/engine/glib_handles.h"
#include "installer/msi/engine/install_errors.h"

namespace installer::msi {
namespace {

struct BytesRelease {
    void operator()(GBytes* bytes) const {
        if (bytes) g_bytes_unref(bytes);
    }
};

struct Extraction {
    const std::set<std::string>& wanted;
    const CabinetDelivery& deliver;
    GCancellable* cancellable;
    GCabFile* pending = nullptr;  // a wanted file whose bytes are complete once the next one starts
    std::set<std::string> delivered;
    std::exception_ptr failure;

    // Hands over the pending file and drops its bytes.
    void deliverPending() {
        if (!pending || failure) return;
        GCabFile* file = pending;
        pending = nullptr;
        GBytes* bytes = gcab_file_get_bytes(file);
        gsize size = 0;
        const void* data = bytes ? g_bytes_get_data(bytes, &size) : nullptr;
        const std::string name = gcab_file_get_name(file);
        try {
            deliver(name, std::string_view(static_cast<const char*>(data), data ? size : 0));
            delivered.insert(name);
        } catch (...) {
            failure = std::current_exception();
            g_cancellable_cancel(cancellable);
        }
        std::unique_ptr<GBytes, BytesRelease> empty(g_bytes_new(nullptr, 0));
        gcab_file_set_bytes(file, empty.get());
    }

    static gboolean next(GCabFile* file, gpointer data) {
        auto* self = static_cast<Extraction*>(data);
        self->deliverPending();
        if (self->failure || !self->wanted.count(gcab_file_get_name(file))) return FALSE;
        self->pending = file;
        return TRUE;
    }
};

}  // namespace

PackageStream memoryStream(const std::string& bytes) {
    std::unique_ptr<GBytes, BytesRelease> copy(g_bytes_new(bytes.data(), bytes.size()));
    return PackageStream(g_memory_input_stream_new_from_bytes(copy.get()), GObjectRelease());
}

void extractCabinet(const PackageStream& stream, const std::string& displayName, const std::set<std::string>& wanted,
                    const CabinetDelivery& deliver) {
    const std::string corrupt = "Error 1335. The cabinet file '" + displayName +
                                "' required for this installation is corrupt and cannot be used";
    GObjectPointer<GCabCabinet> cabinet(gcab_cabinet_new());
    GObjectPointer<GCancellable> cancellable(g_cancellable_new());
    GError* loadError = nullptr;
    if (!gcab_cabinet_load(cabinet.get(), stream.get(), nullptr, &loadError)) {
        GErrorPointer owned(loadError);
        throw InstallError(corrupt + " (" + errorText(loadError, "unreadable") + ").");
    }
    Extraction extraction{wanted, deliver, cancellable.get(), nullptr, {}, nullptr};
    GError* extractError = nullptr;
    const gboolean extracted = gcab_cabinet_extract(cabinet.get(), nullptr, &Extraction::next, nullptr, &extraction,
                                                    cancellable.get(), &extractError);
    GErrorPointer owned(extractError);
    if (extraction.failure) std::rethrow_exception(extraction.failure);
    if (!extracted) throw InstallError(corrupt + " (" + errorText(extractError, "extraction failed") + ").");
    extraction.deliverPending();
    if (extraction.failure) std::rethrow_exception(extraction.failure);
    for (const std::string& name : wanted)
        if (!extraction.delivered.count(name))
            throw InstallError("Error 1334. The file '" + name +
                               "' cannot be installed because it cannot be found in cabinet file '" + displayName +
                               "'. This could indicate a network error, an error reading from the CD-ROM, or a problem "
                               "with this package.");
}

}  // namespace installer::msi
