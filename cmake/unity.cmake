# Sources that compile alone rather than in a batch with their neighbours
# (see CMAKE_UNITY_BUILD in the top CMakeLists.txt): each defines, for its
# own use, a name one of its neighbours defines too.
set(ZENT_UNITY_APART
  analysis/colonies/mesure.cpp
  analysis/comptage/comptage_spirale.cpp
  analysis/comptage/concentrations.cpp
  analysis/comptage/masques.cpp
  analysis/detecteur/balayage_quatre.cpp
  analysis/image/encodage.cpp
  bench/antibio/resultats_antibio_bench.cpp
  links/lims/bdd_communication_antibio.cpp
  model/compteur/table_resultats.cpp
  model/echantillons/echantillon_compteur.cpp
  model/rapports/modele_rapport.cpp
  model/rapports/rapport_compteur.cpp
  parameters/compteur/dialog_parametre.cpp
  platform/core/number_text.cpp
  platform/core/resources.cpp
  tests/accounts/gestion_comptes_test.cpp
  tests/accounts/scenario_comptes_test.cpp
  tests/analysis/antibio/antibiogramme_synthetique_test.cpp
  tests/analysis/colonies/filtre_zones_test.cpp
  tests/analysis/comptage/recompte_spirale_test.cpp
  tests/analysis/comptage/reproductible_test.cpp
  tests/analysis/comptage/routes_seuil_test.cpp
  tests/analysis/comptage/synthetique_test.cpp
  tests/analysis/detecteur/contraste_test.cpp
  tests/analysis/detecteur/mesures_test.cpp
  tests/analysis/image/fichiers_echantillon_test.cpp
  tests/analysis/image/import_image_test.cpp
  tests/analysis/matrice/matrice_image_test.cpp
  tests/antibio/export_antibio_test.cpp
  tests/app/ecran_reel/fiches_test.cpp
  tests/app/fins_edition_parametres_test.cpp
  tests/app/lims_verrouillee_test.cpp
  tests/app/parcours_compteur_test.cpp
  tests/app/verification_empreinte_fenetre_test.cpp
  tests/links/mot_de_passe_test.cpp
  tests/model/antibio/changement_zone_rapport_test.cpp
  tests/model/antibio/revue_antibio_test.cpp
  tests/model/echantillons/copie_decrite_test.cpp
  tests/model/echantillons/echantillon_compteur_test.cpp
  tests/model/edition_tracee_test.cpp
  tests/model/rapports/modele_rapport_test.cpp
  tests/model/rapports/rapport_compteur_test.cpp
  tests/model/reglages/liste_parametre_test.cpp
  tests/model/session/modification_calibration_test.cpp
  tests/parameters/compteur/dialog_spiral_test.cpp
  tests/parameters/compteur/edition_parametre_test.cpp
  tests/parameters/info_reglages_test.cpp
  tests/platform_ui/file_chooser_test.cpp
  tests/records/dialog_echantillon_antibio_test.cpp
  tests/records/dialog_echantillon_compteur_test.cpp
  tests/records/historique_test.cpp
  tests/records/parametre_echantillon_compteur_test.cpp
  tests/records/rapports_echantillons_test.cpp
  tests/records/revision_echantillon_compteur_test.cpp
  tests/records/validation_echantillon_compteur_test.cpp
  tests/records/validation_prorata_test.cpp
  tests/reports/modeles_test.cpp
)

# zent_unity_apart(): the sources listed above compile alone in every
# target of the project (called once every folder is added).
function(zent_unity_apart)
  zent_project_targets(targets)
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    get_target_property(base ${target} SOURCE_DIR)
    if(NOT sources)
      continue()
    endif()
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE full)
      cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      if(relative IN_LIST ZENT_UNITY_APART)
        set_source_files_properties(${full} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
