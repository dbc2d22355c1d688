// The privacy-policy texts, in the two interface languages.
#include "core/app.h"

namespace {

// The compiler joins these adjacent literals into one string, so a line without \n runs on into
// the next and needs its trailing space to keep the words apart. The text stops right after the
// sentence that opens the list, because the next part has to begin with a list item.
const char* const english_policy_head =
    "Privacy Policy of Tidrello\n"
    "Last updated: 15 October 2024\n"
    "\n"
    "Introduction\n"
    "Tidrello is a desktop program for recording working time. It runs entirely on your computer. This "
    "policy explains which information the program reads while it runs and what it does with it.\n"
    "\n"
    "Information the program reads\n"
    "While it runs, Tidrello reads the following information from your computer:\n";

// Kept apart from the tail because it is the one list item that depends on the configuration. It
// carries its own line break, so leaving it out leaves no blank line in the list.
const char* const english_user_name = "- the user name of your operating-system account\n";

// Begins in the middle of the list, so it fits directly after the head as well as after the user
// name item.
const char* const english_policy_tail =
    "- the default language of the system\n"
    "- the time at which the PC was started\n"
    "- the current date and time\n"
    "- the local folder of the program's executable\n"
    "- the width, height and position of the screen\n"
    "- the list of running processes\n"
    "\n"
    "How the information is used\n"
    "The information serves the program's performance, its correct function on the configuration of your "
    "system, the storage of your data, and making sure that the program does not run twice at the same "
    "time.\n"
    "\n"
    "Storage and transmission\n"
    "None of this information is stored or transmitted beyond the running program. Your recorded times stay "
    "in the database on your computer.\n"
    "\n"
    "Your rights\n"
    "Under the General Data Protection Regulation you have the right of access to your data, the right to "
    "have it corrected, the right to have it deleted and the right to object to its processing.\n"
    "\n"
    "Changes to this policy\n"
    "Changes to this policy are announced with a new version of the program and shown in the program.\n"
    "\n"
    "Contact\n"
    "the Tidrello project, https://tidrello.org\n";

// Must be cut at the same place as the English head, since both languages are assembled in the
// same way. The umlauts stand directly in the literals, so the compiled bytes have to be UTF-8 for
// the later decoding to be right.
const char* const german_policy_head =
    "Datenschutzerklärung von Tidrello\n"
    "Zuletzt aktualisiert: 15. Oktober 2024\n"
    "\n"
    "Einleitung\n"
    "Tidrello ist ein Desktop-Programm zur Erfassung der Arbeitszeit. Es läuft vollständig auf deinem "
    "Computer. Diese Erklärung beschreibt, welche Informationen das Programm während der Ausführung liest "
    "und was es damit tut.\n"
    "\n"
    "Informationen, die das Programm liest\n"
    "Während der Ausführung liest Tidrello folgende Informationen von deinem Computer:\n";

// Worded in the accusative like the items in the German tail, because each of them completes the
// sentence at the end of the head.
const char* const german_user_name = "- den Benutzernamen deines Betriebssystem-Kontos\n";

// Mirrors the English tail section by section, with the same six list items in the same order; a
// change to one language needs its counterpart in the other.
const char* const german_policy_tail =
    "- die Standardsprache des Systems\n"
    "- den Zeitpunkt, zu dem der PC gestartet wurde\n"
    "- das aktuelle Datum und die Uhrzeit\n"
    "- den lokalen Ordner der ausführbaren Programmdatei\n"
    "- die Breite, Höhe und Position des Bildschirms\n"
    "- die Liste der laufenden Prozesse\n"
    "\n"
    "Verwendung der Informationen\n"
    "Die Informationen dienen der Leistung des Programms, seiner korrekten Funktion auf der Konfiguration "
    "deines Systems, der Speicherung deiner Daten und der Sicherstellung, dass das Programm nicht zweimal "
    "gleichzeitig läuft.\n"
    "\n"
    "Speicherung und Übermittlung\n"
    "Keine dieser Informationen wird über das laufende Programm hinaus gespeichert oder übermittelt. Deine "
    "erfassten Zeiten bleiben in der Datenbank auf deinem Computer.\n"
    "\n"
    "Deine Rechte\n"
    "Nach der Datenschutz-Grundverordnung hast du das Recht auf Auskunft über deine Daten, auf deren "
    "Berichtigung, auf deren Löschung und das Recht, der Verarbeitung zu widersprechen.\n"
    "\n"
    "Änderungen dieser Erklärung\n"
    "Änderungen dieser Erklärung werden mit einer neuen Version des Programms angekündigt und im Programm "
    "angezeigt.\n"
    "\n"
    "Kontakt\n"
    "the Tidrello project, https://tidrello.org\n";

}  // namespace

// The flag must have its final value before this runs: the texts are fixed at the time of the
// call, and a later change to the flag shows only after another call.
void App::build_privacy_policy_texts() {
    // Read once for both languages, so the two texts cannot differ on this item. With true the
    // list has seven items and starts with the user name; with false it has six and starts with
    // the default language.
    bool with_user_name = sign_option_database_username_encrypted;
    // The empty QString adds nothing to the joined text and gives both branches of the conditional
    // the same type.
    privacy_policy_dict["english"] = QString::fromUtf8(english_policy_head) +
                                     (with_user_name ? QString::fromUtf8(english_user_name) : QString()) +
                                     QString::fromUtf8(english_policy_tail);
    privacy_policy_dict["german"] = QString::fromUtf8(german_policy_head) +
                                    (with_user_name ? QString::fromUtf8(german_user_name) : QString()) +
                                    QString::fromUtf8(german_policy_tail);
}
