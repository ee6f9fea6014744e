/*
 * Checks a card against the master folders and, where something is lacking, erases and refills it
 * through CardAccess. prepare_card sets the order: refusals first, then the test for a card
 * already prepared, then the erase and the two writing steps. Copies are written from the highest
 * number down to 1, while CardCopiesComplete looks for them from 1 upwards. A filling that stopped
 * early therefore lacks copy 1 and is found incomplete the next time.
 */
#include "card_preparation.h"

#include <cstdio>

#include "win/files.h"

namespace camcapture::card {
namespace {

void pump(const PreparationView& view) {
    // The callback is optional, and calling an empty std::function would throw.
    if (view.pump) view.pump();
}

bool folder_exists(const std::string& folder) {
    const DWORD attributes = GetFileAttributes(folder.c_str());
    // The failure value has all its bits set, so it would pass the directory test if it were not
    // excluded first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string with_separator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder;
}

// The result points into `files`, so it is valid only while that vector lives unchanged.
const CardFile* find_file(const std::vector<CardFile>& files, std::string_view base,
                          std::string_view extension) {
    for (const CardFile& f : files)
        if (same_name(f.name, base) && same_name(f.extension, extension)) return &f;
    return nullptr;
}

std::string image_line(std::uint64_t number) {
    char line[32];
    std::snprintf(line, sizeof line, "IMAGE %04llu", static_cast<unsigned long long>(number));
    return line;
}

// The base name of copy k: 8 characters at most on the camera's card.
std::optional<std::string> copy_base(const CardAccess& card, const std::string& base,
                                     std::uint64_t k) {
    if (card.is_camera()) return camera_copy_name(base, k);
    // An empty extension gives a name ending in the dot, such as "I0001.", and the last character
    // is then dropped to leave "I0001".
    const std::string name = drive_copy_name(base, k, "");
    return name.substr(0, name.size() - 1);
}

std::vector<std::uint64_t> sizes_of(const std::vector<MasterFile>& masters) {
    std::vector<std::uint64_t> sizes;
    for (const MasterFile& m : masters) sizes.push_back(m.size);
    return sizes;
}

} // namespace

std::optional<std::vector<MasterFile>> master_files(const std::string& folder) {
    const std::string root = with_separator(folder);
    auto found = folder_files(root + "*");
    if (!found) return std::nullopt;
    std::vector<MasterFile> list;
    for (const FolderFile& file : *found) {
        // This also drops the "." and ".." entries that a "*" listing can return.
        if (file.name.empty() || file.name[0] == '.') continue;
        if (auto split = split_name(file.name))
            list.push_back({root + file.name, split->base, split->extension, file.size});
    }
    return list;
}

// Compares names and sizes, not contents. A master folder that cannot be listed demands nothing
// and gives true, whereas a card that cannot be listed passes only when there are no master files.
bool MasterOnCard(const CardAccess& card, const std::string& one_folder,
                  const PreparationView& view) {
    auto masters = master_files(one_folder);
    if (!masters) return true;
    auto files = card.files();
    if (!files) return masters->empty();
    for (const MasterFile& m : *masters) {
        const CardFile* f = find_file(*files, m.base, m.extension);
        if (!f || f->size != m.size) return false;
        pump(view);
    }
    return true;
}

bool CardCopiesComplete(const CardAccess& card, const std::string& several_folder) {
    auto space = card.fill_space();
    // A cluster size of 0 must be refused here: copy_count would answer 0 for it, which the last
    // test below would take for a full card.
    if (!space || !space->cluster) return false;
    auto files = card.files();
    auto masters = master_files(several_folder);
    if (!files || !masters || masters->empty()) return false;
    // Copy k counts only when every master file has its numbered counterpart of the same size. A
    // base for which no copy name can be formed counts as missing.
    auto holds_copy = [&](std::uint64_t k) {
        for (const MasterFile& m : *masters) {
            const auto name = copy_base(card, m.base, k);
            const CardFile* f = name ? find_file(*files, *name, m.extension) : nullptr;
            if (!f || f->size != m.size) return false;
        }
        return true;
    };
    // The copies the filling wrote run from 1 without a gap, and what is
    // left holds no further copy.
    std::uint64_t copies = 0;
    while (copies < kMostCopies && holds_copy(copies + 1)) ++copies;
    if (!copies) return false;
    // At the highest number the free space no longer matters, since no further copy could be
    // named.
    return copies == kMostCopies ||
           copy_count(space->space, space->cluster, sizes_of(*masters)) == 0;
}

bool ListAndFreeCardImages(CardAccess& card, const PreparationView& view) {
    auto files = card.files();
    if (!files) return false;
    std::uint64_t count = 0;
    // The camera's card is walked from its last entry, as the camera lists
    // its newest images last.
    auto visit = [&](const CardFile& f) {
        // The camera's entries must match "CAM" exactly, while a drive's extension may be in
        // either case.
        const bool image = card.is_camera() ? f.extension == "CAM" : same_name(f.extension, "cam");
        if (image) {
            if (!f.hidden) card.hide(f);
            // Both branches advance the count, so the result is right without a callback too.
            // Numbers follow the order of the visit: on the camera's card "IMAGE 0001" is the last
            // entry.
            view.add_image ? view.add_image(image_line(++count)) : void(++count);
        }
        pump(view);
    };
    if (card.is_camera())
        for (auto it = files->rbegin(); it != files->rend(); ++it) visit(*it);
    else
        for (const CardFile& f : *files) visit(f);
    // A card without image files gives false, and prepare_card then goes on to erase and fill it.
    return count > 0;
}

void CopyMasterOne(CardAccess& card, const std::string& one_folder, const PreparationView& view) {
    auto masters = master_files(one_folder);
    if (!masters) return;
    for (const MasterFile& m : *masters) {
        card.put_hidden(m.path, m.base, m.extension);
        pump(view);
    }
}

bool FillCardWithCopies(CardAccess& card, const std::string& several_folder,
                        const PreparationView& view) {
    auto space = card.fill_space();
    if (!space || !space->cluster || !space->space) return false;
    auto masters = master_files(several_folder);
    if (!masters || masters->empty()) return false;
    // The number of copies is settled once, before anything is written, because it is also the
    // first number used and the base of the time estimate.
    const std::uint64_t copies = copy_count(space->space, space->cluster, sizes_of(*masters));
    if (!copies) return false;
    const std::uint64_t files = masters->size();
    std::uint64_t elapsed = 0;
    // Counting down to 1 keeps the unsigned k from wrapping: it reaches 0 and the loop ends.
    for (std::uint64_t k = copies; k >= 1; --k) {
        for (const MasterFile& m : *masters) {
            // Taken before the first pump, so time spent on messages and on the list enters the
            // estimate along with the copying.
            const std::uint64_t t0 = view.ticks ? view.ticks() : 0;
            pump(view);
            // The camera can be unplugged during a long filling, so its presence is tested before
            // each file.
            if (card.is_camera() && !card.present()) return false;
            const auto name = copy_base(card, m.base, k);
            if (!name || !card.put_hidden(m.path, *name, m.extension)) return false;
            pump(view);
            if (view.add_image) view.add_image(image_line(k));
            pump(view);
            if (view.ticks) elapsed += view.ticks() - t0;
            if (view.show_time)
                view.show_time(remaining_time_text(remaining_ms(elapsed, k, copies, files)));
        }
    }
    return true;
}

Preparation prepare_card(CardAccess& card, const std::string& one_folder,
                         const std::string& several_folder, const PreparationView& view) {
    if (!card.present()) return Preparation::NoCard;
    if (!folder_exists(one_folder) || !folder_exists(several_folder)) return Preparation::NoMaster;
    if (card.is_camera()) {
        // Copy names are 8 characters on the camera's card: a base of more
        // than 4 leaves no room for the number; refused before the erase.
        auto masters = master_files(several_folder);
        if (!masters) return Preparation::NoMaster;
        for (const MasterFile& m : *masters)
            if (!camera_copy_name(m.base, 1)) return Preparation::NoMaster;
    }
    // The order matters: ListAndFreeCardImages hides files, and the short circuit lets it run only
    // on a card that passed both checks, which write nothing.
    if (MasterOnCard(card, one_folder, view) && CardCopiesComplete(card, several_folder) &&
        ListAndFreeCardImages(card, view))
        return Preparation::AlreadyPrepared;
    // From here the card's former contents are given up, which is why every refusal stands above.
    card.erase(view.pump);
    CopyMasterOne(card, one_folder, view);
    return FillCardWithCopies(card, several_folder, view) ? Preparation::Prepared
                                                          : Preparation::Failed;
}

} // namespace camcapture::card
