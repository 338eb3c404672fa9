// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntentCommandLine.h"

#include "Clipnest/exchange/intents/ShortcutsProvider.h"
#include "Platform/base/Paths.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace Clipnest
{

namespace
{

// Runs one command from a shell: `run` has `parse` turn the arguments into a `Request`, tries the
// running program over the session bus and prints what `format` makes of the answer. The table in
// `commands` drives both parsing and help. When no program can be reached, the methods
// `needsProgram` names start one, wait for its bus name and call again, while the others are
// answered in this process through `standalone.call`. Command line mistakes are found before any
// bus call and give status 2; failed calls give 1.
constexpr auto programStartLimit = 10s;
/// A program that is starting owns its bus name before it offers the intents, which wait for its store.
constexpr auto objectWaitLimit = 10s;
// Shared by both waiting loops; against a limit of 10 s it allows about 500 rounds at most.
constexpr auto retryPause = 20ms;
/// Long enough for a script's time limit and a large fetch.
constexpr int callTimeoutMs = 60000;

// One row of the command table: `name` is what the user types, `method` what is called on the bus
// and compared throughout this code.
struct Command
{
    QString name;
    QString method;
    QString usage;
    /// The options it takes, with the parameter each one fills.
    QList<std::pair<QString, QString>> options;
    // `parse` refuses more plain arguments than this; what each position means is decided there by
    // method.
    qsizetype maxPositionals = 0;
    QString note;
};

const QList<Command>& commands()
{
    // An option and its parameter may differ in name: `--search` fills `text`, the key that `add`
    // and `transform` fill from a plain argument. `parse` converts the parameters `limit` and
    // `image`; a new option's value travels as a string unless a case is added there.
    static const QList<Command> list{
        {u"add"_s,
         u"AddContent"_s,
         u"add [TEXT] [--image FILE] [--collection NAME] [--name NAME]"_s,
         {{u"image"_s, u"image"_s}, {u"collection"_s, u"collection"_s}, {u"name"_s, u"name"_s}},
         1,
         u"Reads the text from standard input when neither TEXT nor --image is given."_s},
        {u"open"_s, u"Open"_s, u"open"_s, {}, 0, {}},
        {u"get"_s,
         u"GetContent"_s,
         u"get [--limit N] [--search TEXT] [--name TEXT] [--collection NAME]"_s,
         {{u"limit"_s, u"limit"_s},
          {u"search"_s, u"text"_s},
          {u"name"_s, u"name"_s},
          {u"collection"_s, u"collection"_s}},
         0,
         u"Prints the newest N clips (4 unless given), one per line; a line break inside a clip prints as \\n.\n"
         u"      A clip without text (a picture) is left out, with a note on standard error."_s},
        {u"transform"_s,
         u"TransformContent"_s,
         u"transform NAME [TEXT]"_s,
         {},
         2,
         u"Prints TEXT (or standard input) as the transform NAME makes it; no clip changes."_s},
        {u"clear"_s, u"ClearClipboard"_s, u"clear"_s, {}, 0, {}},
        {u"collections"_s, u"Collections"_s, u"collections"_s, {}, 0, u"Lists the collections, newest first."_s},
        {u"transforms"_s, u"Transforms"_s, u"transforms"_s, {}, 0, u"Lists the transforms, in list order."_s},
    };
    return list;
}

const Command* command(const QString& name)
{
    const QList<Command>& list = commands();
    const auto found =
        std::find_if(list.cbegin(), list.cend(), [&name](const Command& command) { return command.name == name; });
    // Points into the static list, which never changes, so the pointer stays valid after this
    // returns.
    return found == list.cend() ? nullptr : &*found;
}

QString usageLine()
{
    return u"Usage: clipnest [COMMAND] [OPTIONS]"_s;
}

// Gives the bare error, which converts to any `expected` with a string error, so `parse` and the
// readers can share it despite their different results.
tl::unexpected<QString> wrong(QString message)
{
    return tl::unexpected(std::move(message));
}

/// The arguments without the options Qt's application object takes for itself (the X display, the platform,
/// a restored session's id ...) before the command, given with one dash or two, and without the value after those
/// that have one. After the command they are the command's own (`--name`).
QStringList withoutQtOptions(const QStringList& arguments)
{
    static const QStringList valued =
        u"platform platformpluginpath platformtheme plugin qwindowgeometry qwindowicon qwindowtitle display geometry "
        u"title name style stylesheet session visual ncols cmap fn font bg background fg foreground btn button im "
        u"inputstyle qmljsdebugger"_s.split(u' ');
    static const QStringList alone = u"reverse sync nograb dograb widgetcount testability"_s.split(u' ');
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // More than one kept argument means the command has been found. In `clipnest -platform xcb
        // add --name x` the first option and its value go, `add` is kept as the second, and from
        // there on `--name` is left alone although Qt has an option of that name.
        if (i == 0 || !argument.startsWith(u'-') || kept.size() > 1) {
            kept.append(argument);
            continue;
        }
        const QStringView bare = QStringView(argument).mid(argument.startsWith(u"--") ? 2 : 1);
        const qsizetype equals = bare.indexOf(u'=');
        // Without an equals sign `equals` is -1, for which `left` returns the whole view.
        const QStringView name = bare.left(equals);
        if (valued.contains(name)) {
            // The value is the next argument only when it is not attached: `-platform xcb` drops
            // two arguments, `-platform=xcb` one.
            if (equals < 0)
                ++i;
        } else if (!alone.contains(name) || equals >= 0) {
            // Kept so that `parse` can refuse it by name. A switch with a value attached, such as
            // `-sync=1`, ends here too, as Qt's switches take none.
            kept.append(argument);
        }
    }
    return kept;
}

/// At most `inputByteLimit` bytes of an open device; an error when there are more.
tl::expected<QByteArray, QString> readCapped(QFile& file, const QString& what)
{
    // A pipe hands over what its writer has written so far: read on to its end.
    QByteArray bytes;
    while (bytes.size() <= IntentCommandLine::inputByteLimit) {
        // Asks for one byte beyond the limit at most: getting that byte proves the input too large
        // without reading the rest, and input of exactly the limit still passes.
        const QByteArray more = file.read(IntentCommandLine::inputByteLimit + 1 - bytes.size());
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (bytes.size() > IntentCommandLine::inputByteLimit)
        return wrong(u"%1 is larger than %2 MB"_s.arg(what).arg(IntentCommandLine::inputByteLimit >> 20));
    return bytes;
}

/// The picture file the user named: a regular file only (no pipe, device or folder that could block or never
/// end), read as capped bytes.
tl::expected<QByteArray, QString> readImageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return wrong(u"Cannot open %1: %2"_s.arg(path, file.errorString()));
    struct stat status = {};
    // Asks about the open handle, not the path, so the file checked is the very one read
    // afterwards.
    if (::fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode))
        return wrong(u"%1 is not a regular file"_s.arg(path));
    return readCapped(file, path);
}

tl::expected<QString, QString> readStandardInput()
{
    QFile input;
    // A terminal is refused first, since reading from it would wait for the user to type. Closing
    // `input` leaves the process's own stdin open.
    if (::isatty(STDIN_FILENO) || !input.open(stdin, QIODevice::ReadOnly))
        return wrong(u"Nothing to read: give the text, or pipe it in"_s);
    auto bytes = readCapped(input, u"Standard input"_s);
    if (!bytes)
        return tl::unexpected(bytes.error());
    // Nothing is trimmed: `echo hi | clipnest add` hands over the text with its final line break.
    // Bytes that are not valid UTF-8 turn into replacement characters.
    return QString::fromUtf8(*bytes);
}

QString escapedLine(QString text)
{
    // Backslashes go first, or those added for line breaks would be doubled. A real line break
    // prints as \n and a typed backslash followed by n as \\n, so the two stay distinct.
    text.replace(u'\\', u"\\\\"_s);
    text.replace(u'\n', u"\\n"_s);
    text.replace(u'\r', u"\\r"_s);
    return text;
}

// Kept apart from `IntentError` because it is no failure yet: `run` answers it by doing the work
// here or by starting the program.
struct Unreachable
{};

/// The running program's answer, or Unreachable when no program owns the name.
std::variant<tl::expected<QVariant, IntentError>, Unreachable> callProgram(const QDBusConnection& bus,
                                                                           const IntentCommandLine::Request& request)
{
    // No bus counts as no program, so the methods that can run in this process still work without
    // a session bus. `run` tests the connection again where the difference matters.
    if (!bus.isConnected())
        return Unreachable{};
    QDBusMessage call =
        QDBusMessage::createMethodCall(Platform::Paths::bundleIdentifier(), IntentInterface::objectPath(),
                                       IntentInterface::interfaceName(), request.method);
    // The bus must not start anything: with no program running, this process decides what happens.
    call.setAutoStartService(false);
    // D-Bus matches a method by its arguments too, so the map is left out where the method takes
    // none.
    if (IntentInterface::takesParameters(request.method))
        call << request.parameters;
    // Limits only the retries for a missing object; each call has its own `callTimeoutMs` besides.
    const QDeadlineTimer objectDeadline(objectWaitLimit);
    for (;;) {
        const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
        if (reply.type() != QDBusMessage::ErrorMessage) {
            // A reply without arguments gives an invalid variant here and not an error.
            const QVariant value = reply.arguments().value(0);
            // Strings and string lists arrive ready to use, but a list of lists comes still
            // packed. Unpacking it relies on the type registration that `run` does before calling.
            if (value.canConvert<QDBusArgument>())
                return QVariant::fromValue(qdbus_cast<QList<QStringList>>(value));
            return value;
        }
        const QDBusError::ErrorType type = QDBusError(reply).type();
        // The second error is compared by name because Qt's error enumeration has no value for it.
        if (type == QDBusError::ServiceUnknown || reply.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner")
            return Unreachable{};
        // Only a missing object is retried: no intent has run then, so repeating the call cannot
        // do anything twice. A timeout is not, as the program may already have acted.
        if (type == QDBusError::UnknownObject && !objectDeadline.hasExpired()) {
            QThread::msleep(static_cast<unsigned long>(retryPause.count()));
            continue;
        }
        return tl::unexpected(IntentError{IntentError::Kind::failed, reply.errorMessage()});
    }
}

// Needs a connected bus, which `run` checks first. It waits for the name only; the object may
// appear later, which the retries in `callProgram` cover.
bool waitForProgram(const QDBusConnection& bus)
{
    const QDeadlineTimer deadline(programStartLimit);
    while (!deadline.hasExpired()) {
        if (bus.interface()->isServiceRegistered(Platform::Paths::bundleIdentifier()))
            return true;
        QThread::msleep(static_cast<unsigned long>(retryPause.count()));
    }
    return false;
}

void write(std::FILE* stream, const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

} // namespace

// The program's own name is always kept, so two or more means something is left for `parse`:
// `clipnest -platform xcb` leaves one, `clipnest get` two.
bool IntentCommandLine::isCommand(const QStringList& arguments)
{
    // Anything but Qt's own options is for the command line, which tells a wrong one from a right one.
    return withoutQtOptions(arguments).size() >= 2;
}

// A method not named here goes to `standalone.call` when no program is reachable, so one that
// needs the running program has to be added.
bool IntentCommandLine::needsProgram(const QString& method)
{
    return method == u"AddContent" || method == u"Open" || method == u"ClearClipboard";
}

// Scans all arguments before it opens a file or reads standard input, so a misspelt option is
// reported, and help printed, without waiting on a pipe.
tl::expected<IntentCommandLine::Request, QString> IntentCommandLine::parse(const QStringList& given)
{
    const QStringList arguments = withoutQtOptions(given);
    Request request;
    // `value` gives an empty string when there is no such argument, which then fails as an unknown
    // command.
    const QString name = arguments.value(1);
    const Command* chosen = command(name);
    if (!chosen) {
        if (name == u"--help" || name == u"-h" || name == u"help") {
            request.help = true;
            return request;
        }
        if (name.startsWith(u'-'))
            return wrong(u"Unknown option %1"_s.arg(name));
        return wrong(u"Unknown command “%1”"_s.arg(name));
    }
    request.method = chosen->method;

    QStringList positionals;
    QMap<QString, QString> options;
    bool optionsEnded = false;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone dash is plain text, and so is everything after a double dash: `add -- -5` adds
        // the text -5.
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            positionals.append(argument);
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--json") {
            request.json = true;
        } else if (argument == u"--help" || argument == u"-h") {
            request.help = true;
        } else if (argument.startsWith(u"--")) {
            const qsizetype equals = argument.indexOf(u'=');
            // For `--limit=7` the sign is at index 7, so five characters from index 2 give `limit`
            // and the rest from index 8 gives 7. Without a sign, -1 takes everything after the
            // dashes.
            const QString option = argument.mid(2, equals < 0 ? -1 : equals - 2);
            const auto known = std::find_if(chosen->options.cbegin(), chosen->options.cend(),
                                            [&option](const auto& pair) { return pair.first == option; });
            if (known == chosen->options.cend())
                return wrong(u"%1 takes no option --%2"_s.arg(chosen->name, option));
            // A separate value is taken whatever it looks like: `--name --json` makes the name
            // `--json`. When an option is repeated, the last value replaces the earlier ones.
            if (equals >= 0)
                options.insert(option, argument.mid(equals + 1));
            else if (i + 1 < arguments.size())
                options.insert(option, arguments.at(++i));
            else
                return wrong(u"--%1 needs a value"_s.arg(option));
        } else {
            return wrong(u"Unknown option %1"_s.arg(argument));
        }
    }
    // Comes before the count and value checks, so `open x --help` prints help instead of
    // complaining about `x`.
    if (request.help)
        return request;
    if (positionals.size() > chosen->maxPositionals)
        return wrong(u"Too many arguments for %1"_s.arg(chosen->name));

    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        // Always finds its entry, because only options found in this same list were stored above.
        const auto known = std::find_if(chosen->options.cbegin(), chosen->options.cend(),
                                        [&it](const auto& pair) { return pair.first == it.key(); });
        const QString& key = known->second;
        if (key == u"limit") {
            bool ok = false;
            // The second conversion reuses `ok`: 9223372036854775808 fails as signed but passes as
            // unsigned and becomes 9223372036854775807, while `abc` fails both and is refused.
            // Negative numbers pass through unchanged.
            qint64 limit = it.value().toLongLong(&ok);
            // Past the largest signed count it still means "all of them".
            if (!ok && it.value().toULongLong(&ok) > 0 && ok)
                limit = std::numeric_limits<qint64>::max();
            if (!ok)
                return wrong(u"--limit needs a whole number"_s);
            request.parameters.insert(key, limit);
        } else if (key == u"image") {
            // Read in this process, so a relative path counts from the user's own folder and the
            // request carries the bytes, not the path.
            auto bytes = readImageFile(it.value());
            if (!bytes)
                return tl::unexpected(bytes.error());
            request.parameters.insert(key, *bytes);
        } else {
            request.parameters.insert(key, it.value());
        }
    }

    if (chosen->method == u"AddContent") {
        // A plain argument wins over standard input, and a picture alone is enough: `add --image
        // p.png` never waits for a pipe.
        if (!positionals.isEmpty()) {
            request.parameters.insert(u"text"_s, positionals.constFirst());
        } else if (!request.parameters.contains(u"image"_s)) {
            auto text = readStandardInput();
            if (!text)
                return tl::unexpected(text.error());
            request.parameters.insert(u"text"_s, *text);
        }
    } else if (chosen->method == u"TransformContent") {
        if (positionals.isEmpty())
            return wrong(u"transform needs the NAME of a transform"_s);
        request.parameters.insert(u"transform"_s, positionals.constFirst());
        // Decided by the number of arguments, not their content: an empty TEXT in quotes is
        // transformed as it is, without reading standard input.
        if (positionals.size() > 1) {
            request.parameters.insert(u"text"_s, positionals.at(1));
        } else {
            auto text = readStandardInput();
            if (!text)
                return tl::unexpected(text.error());
            request.parameters.insert(u"text"_s, *text);
        }
    }
    return request;
}

QString IntentCommandLine::helpText()
{
    QString text =
        usageLine() + u"\n\n"
                      u"Without a command, %1 starts, or the running %1 shows its window.\n\nCommands:\n"_s.arg(
                          ShortcutsProvider::applicationName());
    const auto describe = [&text](const Command& command, const QString& description) {
        text += u"  clipnest "_s + command.usage + u'\n';
        if (!description.isEmpty())
            text += u"      "_s + description + u'\n';
        if (!command.note.isEmpty())
            text += u"      "_s + command.note + u'\n';
    };
    // The intents in the order scripts see them, then the two lists that name what they take.
    for (const AppShortcut& shortcut : ShortcutsProvider::appShortcuts()) {
        const auto found = std::find_if(commands().cbegin(), commands().cend(), [&shortcut](const Command& command) {
            return command.method == shortcut.method;
        });
        if (found != commands().cend())
            describe(*found, shortcut.phrases.join(u". "_s) + u'.');
    }
    // Takes the commands the loop above leaves out, those whose method `ShortcutsProvider` does
    // not know; they have no phrases, so only usage and note are printed.
    for (const Command& command : commands()) {
        if (!ShortcutsProvider::shortcut(command.method))
            describe(command, {});
    }
    text += u"\nA collection or transform is named by its name or its id.\n\nOptions:\n"
            u"  --json      print the result as JSON\n"
            u"  -h, --help  print this help\n\n"
            u"The exit status is 0 on success, 1 when the call failed and 2 for a wrong command line.\n"_s;
    return text;
}

QByteArray IntentCommandLine::format(const QString& method, const QVariant& result, bool json)
{
    if (method == u"GetContent") {
        // The JSON form keeps empty texts, so its entries still match the clips one to one; the
        // plain form drops them.
        const QStringList texts = result.toStringList();
        if (json)
            return QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact) + '\n';
        // A clip without text (a picture, data) has no line: an empty one would read as a text clip.
        QByteArray lines;
        for (const QString& text : texts)
            if (!text.isEmpty())
                lines += escapedLine(text).toUtf8() + '\n';
        return lines;
    }
    if (method == u"TransformContent") {
        if (!json)
            return result.toString().toUtf8() + '\n';
        // A document holds only arrays and objects; the string is the one element of an array.
        const QByteArray array = QJsonDocument(QJsonArray{result.toString()}).toJson(QJsonDocument::Compact);
        // Cuts off the two brackets and keeps the quotes and escapes: `["a\"b"]` becomes `"a\"b"`.
        return array.mid(1, array.size() - 2) + '\n';
    }
    if (method == u"Collections" || method == u"Transforms") {
        // Each pair is id, then name. The plain form prints names only; ids appear in JSON alone.
        const auto pairs = result.value<QList<QStringList>>();
        QJsonArray entities;
        QByteArray lines;
        for (const QStringList& pair : pairs) {
            entities.append(QJsonObject{{u"id"_s, pair.value(0)}, {u"name"_s, pair.value(1)}});
            lines += escapedLine(pair.value(1)).toUtf8() + '\n';
        }
        return json ? QJsonDocument(entities).toJson(QJsonDocument::Compact) + '\n' : lines;
    }
    // The remaining methods print nothing on success.
    return {};
}

// Results go to `out` and messages to `err`, so a script can pipe the output without notes mixed
// into it.
int IntentCommandLine::run(const QStringList& arguments, const Standalone& standalone, std::FILE* out, std::FILE* err)
{
    const auto request = parse(arguments);
    if (!request) {
        write(err, u"clipnest: %1\n%2\nTry “clipnest --help”.\n"_s.arg(request.error(), usageLine()).toUtf8());
        return 2;
    }
    if (request->help) {
        write(out, helpText().toUtf8());
        return 0;
    }
    const auto fail = [err](const QString& message) {
        write(err, u"clipnest: %1\n"_s.arg(message).toUtf8());
        return 1;
    };

    // Has to come before `callProgram`, which cannot unpack the lists of collections and
    // transforms without it.
    qRegisterMetaType<QList<QStringList>>();
    qDBusRegisterMetaType<QList<QStringList>>();
    const QDBusConnection bus = QDBusConnection::sessionBus();
    auto answer = callProgram(bus, *request);
    if (std::holds_alternative<Unreachable>(answer)) {
        if (!needsProgram(request->method)) {
            if (!standalone.call)
                return fail(u"Clipnest is not running"_s);
            answer = standalone.call(request->method, request->parameters);
        } else {
            // Checked before starting anything, as a program started without a bus could not be
            // waited for or called.
            if (!bus.isConnected())
                return fail(u"There is no session bus to reach Clipnest on"_s);
            if (!standalone.startProgram || !standalone.startProgram())
                return fail(u"Clipnest is not running and could not be started"_s);
            if (!waitForProgram(bus))
                return fail(u"Clipnest was started but does not answer"_s);
            // Starting the program is what opening it means.
            if (request->method == u"Open")
                return 0;
            // The whole request is sent again. The first attempt reached no program, so content is
            // not added twice.
            answer = callProgram(bus, *request);
            if (std::holds_alternative<Unreachable>(answer))
                return fail(u"Clipnest ended before it answered"_s);
        }
    }
    // Every path that still held `Unreachable` has returned or been replaced by now, so this `get`
    // finds its type.
    const auto& result = std::get<tl::expected<QVariant, IntentError>>(answer);
    if (!result)
        return fail(result.error().message);
    write(out, format(request->method, *result, request->json));
    // Compares with an empty string, which matches null and empty texts alike, so the count equals
    // the lines `format` left out.
    if (request->method == u"GetContent" && !request->json) {
        const QStringList texts = result->toStringList();
        if (const auto left = std::count(texts.cbegin(), texts.cend(), QString()); left > 0)
            write(err, u"clipnest: %1 of the clips has no text (a picture or data) and is not printed; --json "
                       u"lists it as an empty string\n"_s.arg(left)
                           .toUtf8());
    }
    return 0;
}

} // namespace Clipnest
