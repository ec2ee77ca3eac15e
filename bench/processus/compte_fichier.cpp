// A whole process as a user meets it: imports one plate picture and counts
// it with a new engine, then leaves. The bench starts it and reads its wall
// time and its peak resident memory.
// Arguments: picture file, threads (0: all). Prints the count and the peak
// resident memory in KiB.

#include "analysis/image/simple_image_dib.h"
#include "analysis/parallelisme/attente_threads.h"
#include "tests/analysis/comptage/plaques_reelles.h"
#include "tests/support/fake_services.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s picture threads\n", argv[0]);
        return 2;
    }
    endort_threads_en_attente(argv);
#ifdef _OPENMP
    if (const int fils = std::atoi(argv[2]); fils > 0)
        omp_set_num_threads(fils);
#endif
    RecordingUi ui;  // a square picture raises no box; any other is answered OK
    CSimple_image_DIB image;
    if (!image.importe_image(CString::FromUtf8(argv[1]))) {
        std::fprintf(stderr, "cannot import %s\n", argv[1]);
        return 1;
    }
    CDemande_comptage demande;
    demande.source = &image;
    demande.cote_mm = 90.0f;
    demande.mire = comptage_test::contour_plaque(image);
    demande.parametres = comptage_test::parametres_plaques();
    CComptage_colonies moteur;
    const int total = moteur.compte(demande).total;
    // The peak resident memory of this process alone (that of its parent
    // before the exec is not counted, unlike the rusage of a child).
    long pic_kio = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char ligne[256];
        while (std::fgets(ligne, sizeof ligne, f) != nullptr)
            if (std::sscanf(ligne, "VmHWM: %ld kB", &pic_kio) == 1)
                break;
        std::fclose(f);
    }
    std::printf("%d %ld\n", total, pic_kio);
    return 0;
}
