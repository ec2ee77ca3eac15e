// The list of the former session files a save sets aside
// (".set-aside.<uid>"): whatever it holds, what is read is whole lines
// naming full paths. Only read here: nothing it names is ever removed by
// the target.

#include "fuzz/fuzz_target.h"
#include "fuzz/scratch.h"
#include "platform/core/paths.h"
#include "model/session/copies_de_cote.h"

#include <cstdlib>
#include <string>

ZENT_FUZZ_TARGET(data, size)
{
    const CString& dossier = zent_fuzz::scratch_folder();
    (void)zent_fuzz::scratch_file(to_fs_path(chemin_liste_copies_de_cote(dossier)).filename().c_str(), data, size);
    for (const CopieDeCoteNotee& c : copies_de_cote_notees(dossier))
        if (c.copie.empty() || c.copie.front() != '/' || c.copie.find('\n') != std::string::npos ||
            c.processus.find('\n') != std::string::npos || c.processus.find('\t') != std::string::npos)
            std::abort();
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of("1234-5678\t/home/ann/s.sca.before-save.1-1\n"),
            zent_fuzz::bytes_of("\t/x\nno tab\n9-9\trelative\n9-9\t/cut"),
            zent_fuzz::bytes_of("\n\n\t\t/\n")};
}
