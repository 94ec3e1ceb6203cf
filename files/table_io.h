// Reading and saving whole tables through the codecs: the three readers, the
// three writers and the guarded save. Each reports into an Outcome what the
// editor shows; `on_failure` says what a failure of the file system does.
#pragma once

#include <string>

#include "files/file_system.h"
#include "files/outcome.h"
#include "model/workspace.h"

namespace tovik {

// The file texts that the readers show.
inline constexpr const char* kNoFileMessage = "File does Not Exist!";
inline constexpr const char* kNotPalMessage = "Not a Pal-File!";
inline constexpr const char* kNotCmpMessage = "Not a Cmp-File!";
inline constexpr const char* kNotBmMessage = "Not a BM File!";
inline constexpr const char* kBmNote = "BM File!";
inline constexpr const char* kMultipleBmMessage = "Multple BM files are not supported!";
inline constexpr const char* kCompressedBmMessage = "Compressed BM files are not supported!";
inline constexpr const char* kShortBmMessage = "BM File is incomplete!";

// The readers report their own refusals and change nothing when they refuse
// (a bitmap that ends early keeps what it holds, and says so). A palette
// that was read asks for the palette to be uploaded. A table read whole, or
// written, is reported as matching its file (Outcome::matched); the
// readers and writers never touch the unsaved marks themselves.
void ReadPal(Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
             Outcome& out);
void ReadCmp(Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
             Outcome& out);
// A bitmap is read whole, every pixel of a file up to kMaxForeignFileSize
// (a larger file, or a header whose pixels would make one, is refused as
// "NAME: too large (over 64 MB)"); the table takes its part, and a bitmap
// larger than the table is kept whole beside it (Workspace::BmWhole) and
// said in a notice: "NAME: 400 x 256, shown 320 x 182; the rest is kept".
void ReadBm(Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
            Outcome& out);
// The reader of `kind`.
void ReadTable(Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name,
               OnFailure on_failure, Outcome& out);

// The writers replace the file only with a complete new one; they return
// false after a failure (reported into `out`) with the file on disk and the
// workspace as they were. A table value outside a byte is refused as an
// invalid call (5) and nothing is written.
bool WritePal(const Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
              Outcome& out);
bool WriteCmp(const Workspace& ws, FileSystem& fs, const std::string& name, OnFailure on_failure,
              Outcome& out);
// The whole bitmap is written, the table's cells in their place
// (ComposeWholeBitmap), under the whole size. The header comes from the
// file `header_source` when it is a bitmap file. The new file is never
// shorter than the old one: its bytes past the new pixels are kept.
bool WriteBm(const Workspace& ws, FileSystem& fs, const std::string& header_source,
             const std::string& destination, OnFailure on_failure, Outcome& out);

// The writer of `kind`; a bitmap takes its header from BmFileName.
bool WriteTable(const Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name,
                OnFailure on_failure, Outcome& out);

// How a guarded save went.
enum class SaveOutcome { Saved, GuardFailed, WriteFailed };

// Guards `name` (SaveGuard) and writes the table of `kind` to it (a bitmap
// with BmFileName as its header source). The guard creates no file of a new
// name, so the name appears only with the whole new file, and a failed or
// killed save leaves no empty file behind. SAVE and "Save BM as:" both save
// this way; failures are reported the soft way.
SaveOutcome GuardedSave(const Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name,
                        Outcome& out);

}  // namespace tovik
