/*
 * Holds the fixed table behind the language menu and a lookup by menu id. Each entry pairs a menu
 * id with the language's own name, a help text marked for translation, the wxLanguage to store and
 * a restart notice already written in that language. The count is derived from the table, so
 * adding a row needs no other change.
 */
#include "mainframe/languagetable.h"

#include "components/vetranslate.h"

// N_ only marks the help texts for extraction; they are translated when the menu is built.
namespace
{
// Shared by the rows that carry no notice in their own language, so those rows show this English
// text.
const char kNoticeEnglish[] = "Exit the program and restart it to continue execution in the selected language.";
} // namespace

const LanguageMenuEntry kLanguageMenu[] = {
    {6000, "Deutsch", N_("Deutsch"), wxLANGUAGE_GERMAN,
     "Beenden und starten Sie das Programm erneut, um es in der gewählten Sprache auszuführen."},
    {6001, "English", N_("Englisch"), wxLANGUAGE_ENGLISH, kNoticeEnglish},
    {6002, "Français", N_("Französisch"), wxLANGUAGE_FRENCH,
     "Quittez puis redémarrez le programme afin de l'exécuter dans la langue sélectionnée."},
    {6003, "Italiano", N_("Italienisch"), wxLANGUAGE_ITALIAN,
     "Chiudere e riavviare il programma per eseguirlo nella lingua desiderata."},
    {6004, "Español", N_("Spanisch"), wxLANGUAGE_SPANISH,
     "Finalice e inicie de nuevo el programa para ejecutarlo en el idioma seleccionado."},
    {6005, "Nederlands", N_("Niederländisch"), wxLANGUAGE_DUTCH,
     "Beëindig en start het programma opnieuw om het in de geweste taal uit te voeren."},
    {6006, "Čeština", N_("Tschechisch"), wxLANGUAGE_CZECH, "Ukončete a restartujte programy pro spuštění zvolené řeči."},
    {6007, "Magyar", N_("Ungarisch"), wxLANGUAGE_HUNGARIAN,
     "Fejezze be és indítsa újra a programot, hogy a választott nyelven fusson."},
    {6008, "Dansk", N_("Dänisch"), wxLANGUAGE_DANISH, "Luk og genstart programmet for at køre det i det valgte sprog."},
    {6009, "Română", N_("Rumänisch"), wxLANGUAGE_ROMANIAN,
     "Ieșiți și reporniți programul pentru al rula în limba selectată."},
    {6010, "Svenska", N_("Schwedisch"), wxLANGUAGE_SWEDISH, kNoticeEnglish},
    {6011, "Polski", N_("Polnisch"), wxLANGUAGE_POLISH, kNoticeEnglish},
};

// Taken from the array's size, so it follows every row added to or removed from the table.
const std::size_t kLanguageMenuCount = sizeof(kLanguageMenu) / sizeof(kLanguageMenu[0]);

// Linear search that returns the first row with a matching id: ids 6000 to 6011 are found, while
// any other id, such as 6012, runs past the end and gives null.
const LanguageMenuEntry* FindLanguageMenuEntry(int id)
{
    for (const LanguageMenuEntry& e : kLanguageMenu)
        if (e.id == id)
            return &e;
    return nullptr;
}
