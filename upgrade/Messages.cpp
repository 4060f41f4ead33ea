/*
 * Holds the update checker's 32 user-visible strings once per language, in parallel tables that
 * give each message the same index, and picks one by language and number. LanguageOfLocale maps a
 * locale name to a language by its first two letters. UpdateMessage indexes the matching table
 * after a range check. TUpdateChecker::Text fills %s slots in order, and the %d and %.1f entries
 * go to QString::asprintf. So every translation must keep the same placeholders in the same
 * number, kind and order.
 */
#include "Messages.h"

#include <array>

namespace {
using Table = std::array<const char*, 32>;

// The indexes are fixed by their users. 0 is the window title, 1 to 9 belong to the progress
// window, 10 is the restart notice, and 11 to 13 belong to the password dialog. 14 to 19 are
// button labels, and the dialog texts start at 23. Entry 23 takes two %s: the application title,
// then the published message. std::array accepts fewer initializers and fills the rest with null
// pointers, so each table must list all 32 by hand.
const Table English = {
    "Application update wizard",
    "Downloading files...",
    "Upgrade completed!",
    "Current file",
    "All files",
    "Downloading file from",
    "File size: %.1f Kb",
    "Transfer rate: %.1f Kb/s",
    "Estimated time left: %d:%.2d:%.2d",
    "Downloading %d of %d",
    "The upgrade of %s is completed.\r\nPress OK to restart the program.",
    "Enter password",
    "User Name",
    "Password",
    "&Yes",
    "&No",
    "&OK",
    "&Cancel",
    "&Next >",
    "&Later",
    "Warning",
    "Error",
    "Preparing. . .",
    "A newer version of %s was released.\r\n%s\r\nDo you want to update your version with the latest one?",
    "Newer version not found. You actually are\r\nusing most recent version of this program.",
    "File which contains upgrade information was not found on developer's site.",
    "Host %s unreachable.\r\n\r\nPlease check your internet connection and try again later.",
    "The update is not completed.\r\nWould you like to abort upgrading?",
    "File %s not found or inaccessible.\r\n\r\nTry to skip this file and continue upgrade?",
    "The remote file %s is password protected.\r\nPlease enter your user name and password.",
    "Can't store downloaded file to hard disk.\r\nContinue application upgrade?",
    "Connection with remote server lost.\r\n\r\nPlease restore the connection and try again later.",
};

// The checker converts each message with QString::fromStdString, which reads UTF-8, so these
// non-ASCII texts must reach it as UTF-8 bytes.
const Table Russian = {
    "Мастер обновления приложений",
    "Загрузка файлов...",
    "Обновление завершено!",
    "Текущий файл",
    "Все файлы",
    "Загрузка файла с",
    "Размер файла: %.1f Кб",
    "Скорость передачи: %.1f Кб/с",
    "Осталось времени: %d:%.2d:%.2d",
    "Загрузка %d из %d",
    "Обновление %s завершено.\r\nНажмите OK, чтобы перезапустить программу.",
    "Введите пароль",
    "Имя пользователя",
    "Пароль",
    "&Да",
    "&Нет",
    "&OK",
    "&Отмена",
    "&Далее >",
    "&Позже",
    "Внимание",
    "Ошибка",
    "Подготовка. . .",
    "Обнаружена новая версия %s доступная для загрузки.\r\n%s\r\nЖелаете обновить программу?",
    "Более новая версия не найдена. Вы используете\r\nпоследнюю версию этой программы.",
    "Файл с информацией об обновлении не найден на сайте разработчика.",
    "Сервер %s недоступен.\r\n\r\nПроверьте подключение к интернету и попробуйте позже.",
    "Обновление не завершено.\r\nПрервать обновление?",
    "Файл %s не найден или недоступен.\r\n\r\nПропустить этот файл и продолжить обновление?",
    "Файл %s на сервере защищён паролем.\r\nВведите имя пользователя и пароль.",
    "Не удаётся сохранить загруженный файл на диск.\r\nПродолжить обновление?",
    "Соединение с сервером потеряно.\r\n\r\nВосстановите соединение и попробуйте позже.",
};

// The placeholders match the English entries one for one. Entries 6 and 7 have %.1f, and entry 8
// has three %d that asprintf fills with hours, minutes and seconds.
const Table German = {
    "Assistent zur Programmaktualisierung",
    "Dateien werden heruntergeladen...",
    "Aktualisierung abgeschlossen!",
    "Aktuelle Datei",
    "Alle Dateien",
    "Datei wird geladen von",
    "Dateigröße: %.1f KB",
    "Übertragungsrate: %.1f KB/s",
    "Geschätzte Restzeit: %d:%.2d:%.2d",
    "Lade %d von %d",
    "Die Aktualisierung von %s ist abgeschlossen.\r\nDrücken Sie OK, um das Programm neu zu starten.",
    "Kennwort eingeben",
    "Benutzername",
    "Kennwort",
    "&Ja",
    "&Nein",
    "&OK",
    "&Abbrechen",
    "&Weiter >",
    "&Später",
    "Warnung",
    "Fehler",
    "Vorbereitung. . .",
    "Eine neue Version von %s ist erschienen.\r\n%s\r\nMöchten Sie Ihre Version auf die neueste aktualisieren?",
    "Keine neuere Version gefunden. Sie verwenden\r\nbereits die neueste Version dieses Programms.",
    "Die Datei mit den Aktualisierungsinformationen wurde auf der Seite des Herstellers nicht gefunden.",
    "Der Server %s ist nicht erreichbar.\r\n\r\nBitte prüfen Sie Ihre Internetverbindung und versuchen Sie es später erneut.",
    "Die Aktualisierung ist nicht abgeschlossen.\r\nMöchten Sie die Aktualisierung abbrechen?",
    "Die Datei %s wurde nicht gefunden oder ist nicht zugänglich.\r\n\r\nDiese Datei überspringen und die Aktualisierung fortsetzen?",
    "Die Datei %s auf dem Server ist kennwortgeschützt.\r\nBitte geben Sie Benutzername und Kennwort ein.",
    "Die heruntergeladene Datei kann nicht gespeichert werden.\r\nAktualisierung fortsetzen?",
    "Die Verbindung zum Server wurde unterbrochen.\r\n\r\nBitte stellen Sie die Verbindung wieder her und versuchen Sie es später erneut.",
};

// Button labels keep their '&' marks. Qt makes the letter after '&' the keyboard shortcut, so
// "&Ja" and "&Nee" answer to J and N.
const Table Dutch = {
    "Wizard voor programma-update",
    "Bestanden worden gedownload...",
    "Update voltooid!",
    "Huidig bestand",
    "Alle bestanden",
    "Bestand wordt gedownload van",
    "Bestandsgrootte: %.1f KB",
    "Overdrachtssnelheid: %.1f KB/s",
    "Geschatte resterende tijd: %d:%.2d:%.2d",
    "Downloaden %d van %d",
    "De update van %s is voltooid.\r\nDruk op OK om het programma opnieuw te starten.",
    "Wachtwoord invoeren",
    "Gebruikersnaam",
    "Wachtwoord",
    "&Ja",
    "&Nee",
    "&OK",
    "&Annuleren",
    "&Volgende >",
    "&Later",
    "Waarschuwing",
    "Fout",
    "Voorbereiden. . .",
    "Er is een nieuwe versie van %s verschenen.\r\n%s\r\nWilt u uw versie bijwerken naar de nieuwste?",
    "Geen nieuwere versie gevonden. U gebruikt\r\nal de nieuwste versie van dit programma.",
    "Het bestand met de update-informatie is niet gevonden op de site van de ontwikkelaar.",
    "Server %s is onbereikbaar.\r\n\r\nControleer uw internetverbinding en probeer het later opnieuw.",
    "De update is niet voltooid.\r\nWilt u het bijwerken afbreken?",
    "Bestand %s niet gevonden of niet toegankelijk.\r\n\r\nDit bestand overslaan en de update voortzetten?",
    "Het bestand %s op de server is met een wachtwoord beveiligd.\r\nVoer uw gebruikersnaam en wachtwoord in.",
    "Het gedownloade bestand kan niet op schijf worden opgeslagen.\r\nDe update voortzetten?",
    "De verbinding met de server is verbroken.\r\n\r\nHerstel de verbinding en probeer het later opnieuw.",
};

// A literal percent sign would have to be written %% in entries 6 to 9, which go through asprintf.
// The other entries are searched only for %s.
const Table Italian = {
    "Procedura di aggiornamento dell'applicazione",
    "Scaricamento dei file...",
    "Aggiornamento completato!",
    "File corrente",
    "Tutti i file",
    "Scaricamento del file da",
    "Dimensione del file: %.1f KB",
    "Velocità di trasferimento: %.1f KB/s",
    "Tempo rimanente stimato: %d:%.2d:%.2d",
    "Scaricamento %d di %d",
    "L'aggiornamento di %s è completato.\r\nPremere OK per riavviare il programma.",
    "Inserire la password",
    "Nome utente",
    "Password",
    "&Sì",
    "&No",
    "&OK",
    "&Annulla",
    "&Avanti >",
    "&Più tardi",
    "Attenzione",
    "Errore",
    "Preparazione. . .",
    "È stata pubblicata una nuova versione di %s.\r\n%s\r\nAggiornare la versione installata alla più recente?",
    "Nessuna versione più recente trovata. State già\r\nusando la versione più recente di questo programma.",
    "Il file con le informazioni di aggiornamento non è stato trovato sul sito dello sviluppatore.",
    "Server %s non raggiungibile.\r\n\r\nControllare la connessione a Internet e riprovare più tardi.",
    "L'aggiornamento non è completato.\r\nInterrompere l'aggiornamento?",
    "File %s non trovato o non accessibile.\r\n\r\nSaltare questo file e continuare l'aggiornamento?",
    "Il file %s sul server è protetto da password.\r\nInserire nome utente e password.",
    "Impossibile salvare il file scaricato sul disco.\r\nContinuare l'aggiornamento?",
    "Connessione con il server persa.\r\n\r\nRipristinare la connessione e riprovare più tardi.",
};

// The Chinese buttons put the accelerator in parentheses, as in "是(&Y)", so the shortcut letter is
// Latin while the label is not.
const Table Chinese = {
    "应用程序更新向导",
    "正在下载文件...",
    "更新完成！",
    "当前文件",
    "全部文件",
    "正在下载文件，来自",
    "文件大小：%.1f KB",
    "传输速率：%.1f KB/s",
    "预计剩余时间：%d:%.2d:%.2d",
    "正在下载第 %d 个，共 %d 个",
    "%s 更新完成。\r\n请按“确定”重新启动程序。",
    "输入密码",
    "用户名",
    "密码",
    "是(&Y)",
    "否(&N)",
    "确定(&O)",
    "取消(&C)",
    "下一步(&N) >",
    "稍后(&L)",
    "警告",
    "错误",
    "正在准备. . .",
    "%s 已发布新版本。\r\n%s\r\n是否将您的版本更新为最新版本？",
    "未找到更新的版本。您正在使用\r\n本程序的最新版本。",
    "在开发者网站上未找到包含更新信息的文件。",
    "无法连接到服务器 %s。\r\n\r\n请检查您的网络连接，稍后再试。",
    "更新尚未完成。\r\n是否中止更新？",
    "找不到文件 %s 或无法访问。\r\n\r\n是否跳过此文件并继续更新？",
    "服务器上的文件 %s 受密码保护。\r\n请输入用户名和密码。",
    "无法将下载的文件保存到磁盘。\r\n是否继续更新？",
    "与服务器的连接已断开。\r\n\r\n请恢复连接后稍后再试。",
};
} // namespace

TUpdateCheckerLanguage LanguageOfLocale(const std::string& locale)
{
    // Only the first two characters count, and the comparison is case-sensitive. "zh_CN.UTF-8"
    // gives Chinese, while "RU" or an empty name gives English. wlAuto is never returned.
    const std::string language = locale.substr(0, 2);
    if (language == "ru")
        return TUpdateCheckerLanguage::wlRussian;
    if (language == "de")
        return TUpdateCheckerLanguage::wlGerman;
    if (language == "nl")
        return TUpdateCheckerLanguage::wlDutch;
    if (language == "it")
        return TUpdateCheckerLanguage::wlItalian;
    if (language == "zh")
        return TUpdateCheckerLanguage::wlChinese;
    return TUpdateCheckerLanguage::wlEnglish;
}

std::string UpdateMessage(TUpdateCheckerLanguage language, int n)
{
    // A number outside 0 to 31 gives an empty string instead of indexing past the 32 entries.
    if (n < 0 || n >= 32)
        return {};
    switch (language) {
    case TUpdateCheckerLanguage::wlRussian:
        return Russian[n];
    case TUpdateCheckerLanguage::wlGerman:
        return German[n];
    case TUpdateCheckerLanguage::wlDutch:
        return Dutch[n];
    case TUpdateCheckerLanguage::wlItalian:
        return Italian[n];
    case TUpdateCheckerLanguage::wlChinese:
        return Chinese[n];
    // wlAuto and wlEnglish both land here. TUpdateChecker::Text resolves wlAuto from the system
    // locale before calling.
    default:
        return English[n];
    }
}
