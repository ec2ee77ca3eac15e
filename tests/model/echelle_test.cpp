#include "model/echelle.h"

#include <gtest/gtest.h>

// The scale gives, to the bit, the figures the records have always held: a
// zone radius as field x radius / height in double precision (stored as a
// float), the report view's diameter in single precision, the counter's
// millimetres per pixel.
TEST(Echelle, SameFiguresAsTheRecordsHold)
{
    for (const float champ : {90.0f, 88.5f, 101.7f, 150.0f}) {
        for (const int hauteur : {480, 960, 1028, 1944, 2048}) {
            for (double rayon = 0.0; rayon < 400.0; rayon += 1.0 / 3.0) {
                const float enregistre = static_cast<float>(static_cast<double>(champ) * rayon / hauteur);
                EXPECT_EQ(static_cast<float>(pixels_en_mm(rayon, champ, hauteur)), enregistre);
                const float rapport = 2.0f * static_cast<float>(rayon) * champ / static_cast<float>(hauteur);
                EXPECT_EQ(2.0f * pixels_en_mm(static_cast<float>(rayon), champ, hauteur), rapport);
            }
            EXPECT_EQ(mm_par_pixel(champ, hauteur), static_cast<double>(champ) / hauteur);
        }
    }
}

// Without a field or a side there is no scale: 0, never a division by zero
// or a negative length.
TEST(Echelle, NoScaleGivesZero)
{
    for (const auto& [champ, cote] : {std::pair{0.0, 1000}, std::pair{-90.0, 1000}, std::pair{90.0, 0},
                                      std::pair{90.0, -5}}) {
        EXPECT_EQ(pixels_en_mm(120.0, champ, cote), 0.0) << champ << " " << cote;
        EXPECT_EQ(pixels_en_mm(120.0f, static_cast<float>(champ), cote), 0.0f) << champ << " " << cote;
        EXPECT_EQ(mm_par_pixel(champ, cote), 0.0) << champ << " " << cote;
    }
}
