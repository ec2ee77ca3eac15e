// The JSON files of the resources (dialogs, menus, accelerators) as the
// program loads them from its resource folder: read, or refused with the
// loader's error, never a crash or a hang.

#include "fuzz/fuzz_target.h"
#include "fuzz/scratch.h"
#include "platform/core/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void ecrit(const fs::path& fichier, const std::uint8_t* data, std::size_t size)
{
    std::ofstream sortie(fichier, std::ios::binary | std::ios::trunc);
    sortie.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    if (size == 0)
        return;
    const ResourceType types[] = {ResourceType::dialog, ResourceType::menu, ResourceType::accelerator};
    const char* noms[] = {"dialogs.json", "menus.json", "accelerators.json"};
    // The first byte picks the resource type and its file together, as both arrays share the
    // index: 4 gives 4 % 3 = 1, so menus. The bytes after it are the JSON, possibly none.
    const int k = data[0] % 3;
    const fs::path racine = fs::path(zent_fuzz::scratch_folder().ToUtf8()) / "resources";
    // The folder lasts for the whole process, so a JSON file of another kind left by an earlier
    // input would otherwise sit beside this one and make the result depend on the order of runs.
    fs::remove_all(racine);
    fs::create_directories(racine / "en");
    const std::uint8_t chaines[] = "1 IDS_UN\tOne\n";
    // The size less one keeps the literal's closing NUL out of the file. This file is valid
    // whatever the input, so a load that succeeds must find string 1.
    ecrit(racine / "en" / "strings.txt", chaines, sizeof chaines - 1);
    ecrit(racine / "en" / noms[k], data + 1, size - 1);
    try {
        const Resources ressources(racine);
        if (ressources.string(1) != CString(u"One"))
            std::abort();
        // Steps through 71 ids, from 0 to 69790, so the lookups also go past the 16-bit range.
        for (int id = 0; id < 70000; id += 997)
            (void)ressources.find(types[k], id);
    } catch (const ResourceError&) {
    }
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of(std::string(1, '\0') +
                                R"({"101": {"name": "IDD_UN", "caption": "One", "controls": [{"id": 1, "name": "IDOK", "type": "button"}]}})"),
            zent_fuzz::bytes_of(std::string(1, '\1') + R"({"200": {"items": [{"id": 32768, "text": "&Open"}]}})"),
            zent_fuzz::bytes_of(std::string(1, '\2') + R"({"300": [{"key": "O", "ctrl": true, "id": 32768}]})")};
}
