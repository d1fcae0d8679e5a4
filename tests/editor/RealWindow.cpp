/*
 * Runs a GUI program on a private Xvfb display under a temporary home and lets tests drive it with
 * xdotool. Process wraps each child: it spawns it, exchanges lines over pipes, and stops it on
 * destruction. open() must succeed first, since it fills the home, the environment and the display
 * name that later calls use. Input goes through xdotool to the X server, while ask() reads back
 * over the host's pipes what the program made of it. Failures leave their reason in error, and the
 * destructor ends the host before the server, then searches the host's log for complaints.
 */
#include "RealWindow.h"

#include "Snapshots.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace facetest
{
    namespace
    {
        const char* const kWindowTitle = "Quillhaven face host";
        const char* const kAnswerMark = "@@ ";
        const char* const kHostLog = "facehost.log";
        // Xvfb writes its display number to this descriptor: high enough never to be one
        // of the pipe's own.
        constexpr int kDisplayFd = 100;
        constexpr int kPollMs = 15;
        constexpr int kExitWaitMs = 5000;

        juce::uint32 now() { return juce::Time::getMillisecondCounter(); }

        // The names end in "=", so only the exact variable matches: "HOME=/x" does, "HOMEPAGE=/x"
        // does not.
        bool isOwnVariable (const std::string& entry)
        {
            for (auto* name : { "DISPLAY=", "HOME=", "XAUTHORITY=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
                                "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=", "WAYLAND_DISPLAY=" })
                if (entry.rfind (name, 0) == 0)
                    return true;
            return false;
        }
    }

    // A child process with, optionally, pipes to its standard input and output.
    struct RealWindow::Process
    {
        // -1 means there is no child to wait for: not started, or already reaped. hasExited() and
        // stop() rely on this to leave other processes alone.
        pid_t pid = -1;
        // The parent's ends of the pipes, owned here, or -1 without pipes. Whoever closes one
        // early must set it to -1, or the destructor closes that descriptor number again.
        int input = -1, output = -1;
        // Bytes already read from the child but not yet returned as a line; one read can bring
        // several lines or part of one.
        std::string buffered;

        // The child's standard error goes to outputFile when one is given, and so does its
        // standard output when it has no pipes.
        static std::unique_ptr<Process> start (const juce::StringArray& arguments, const std::vector<std::string>& env,
                                               bool withPipes, int displayFd = -1, const juce::File& outputFile = {})
        {
            int in[2] = { -1, -1 }, out[2] = { -1, -1 };
            // Close-on-exec keeps these descriptors out of children started later. A stray copy of
            // a write end would hold the pipe open, and its reader would not see end of file.
            if (withPipes && (pipe2 (in, O_CLOEXEC) != 0 || pipe2 (out, O_CLOEXEC) != 0))
                return nullptr;

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            if (withPipes)
            {
                posix_spawn_file_actions_adddup2 (&actions, in[0], STDIN_FILENO);
                posix_spawn_file_actions_adddup2 (&actions, out[1], STDOUT_FILENO);
            }
            // The duplicate loses the close-on-exec flag, so this descriptor outlives the exec
            // although the pipe it comes from was made with O_CLOEXEC.
            if (displayFd >= 0)
                posix_spawn_file_actions_adddup2 (&actions, displayFd, kDisplayFd);
            const auto outputPath = outputFile.getFullPathName().toStdString();
            if (outputFile != juce::File())
            {
                // Append mode, because each xdotool run of a window opens the same log and must
                // not wipe what earlier runs wrote.
                posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
                // File actions run in the order they were added, so standard error is already the
                // log when it is copied to standard output.
                if (! withPipes)
                    posix_spawn_file_actions_adddup2 (&actions, STDERR_FILENO, STDOUT_FILENO);
            }

            std::vector<std::string> args;
            for (auto& a : arguments)
                args.push_back (a.toStdString());
            // The pointers below lead into args, which must be complete by now: a push_back that
            // makes the vector grow would move the strings and leave earlier pointers dangling.
            std::vector<char*> argv, envp;
            for (auto& a : args)
                argv.push_back (a.data());
            argv.push_back (nullptr);
            auto envCopy = env;
            for (auto& e : envCopy)
                envp.push_back (e.data());
            envp.push_back (nullptr);

            auto process = std::make_unique<Process>();
            // posix_spawnp returns the error number itself rather than setting errno, and looks
            // along PATH when the name has no slash.
            const int result = posix_spawnp (&process->pid, argv[0], &actions, nullptr, argv.data(), envp.data());
            posix_spawn_file_actions_destroy (&actions);

            // The child has its own copies of these two ends. If the parent kept out[1] open,
            // reading the output would never reach end of file after the child ended. This comes
            // before the result check so that the Process owns the other two ends on failure as
            // well.
            if (withPipes)
            {
                close (in[0]);
                close (out[1]);
                process->input = in[1];
                process->output = out[0];
            }
            // After a failed spawn the pid's value is unspecified. Resetting it keeps the
            // destructor from signalling some unrelated process.
            if (result != 0)
            {
                process->pid = -1;
                return nullptr;
            }
            return process;
        }

        ~Process()
        {
            stop();
            if (input >= 0)
                close (input);
            if (output >= 0)
                close (output);
        }

        bool hasExited()
        {
            if (pid < 0)
                return true;
            int status = 0;
            // WNOHANG makes this a poll. Once the child is reaped its number may be given to
            // another process, so the pid is forgotten at once and only the status is kept.
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                exitStatus = status;
                return true;
            }
            return false;
        }

        // Checks for the exit before the deadline, so even a timeout of 0 notices a child that has
        // already ended.
        bool waitForExit (int timeoutMs)
        {
            const auto until = now() + (juce::uint32) timeoutMs;
            while (! hasExited())
            {
                if (now() > until)
                    return false;
                juce::Thread::sleep (5);
            }
            return true;
        }

        // Asks it to end, and makes it end when it does not.
        void stop()
        {
            if (pid < 0)
                return;
            kill (pid, SIGTERM);
            if (! waitForExit (kExitWaitMs))
            {
                kill (pid, SIGKILL);
                waitForExit (kExitWaitMs);
            }
        }

        bool writeLine (const juce::String& line)
        {
            // A pipe may take only part of the text, so the loop sends the rest. A reader that has
            // gone shows up as a failed write only because open() ignores SIGPIPE; with the
            // default action the signal would end the test program.
            const auto text = line.toStdString() + "\n";
            size_t sent = 0;
            while (sent < text.size())
            {
                const auto n = write (input, text.data() + sent, text.size() - sent);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                sent += (size_t) n;
            }
            return true;
        }

        // The next line of its output, or nothing when none comes in time.
        std::optional<std::string> readLine (int timeoutMs)
        {
            const auto until = now() + (juce::uint32) timeoutMs;
            for (;;)
            {
                // The buffer is searched before anything is read: when two lines came in one
                // chunk, the second is returned here without waiting for output that may never
                // come.
                const auto end = buffered.find ('\n');
                if (end != std::string::npos)
                {
                    auto line = buffered.substr (0, end);
                    buffered.erase (0, end + 1);
                    return line;
                }

                // The difference is taken as signed, so a deadline already passed gives a negative
                // number and not a huge unsigned wait.
                const auto left = (int) until - (int) now();
                if (left <= 0)
                    return std::nullopt;
                pollfd p { output, POLLIN, 0 };
                // A timeout or an interrupting signal goes round again, and the check of the time
                // left decides whether to stop.
                if (poll (&p, 1, left) <= 0)
                    continue;
                char chunk[512];
                const auto n = read (output, chunk, sizeof (chunk));
                // End of file counts as no line, so callers get the same empty result for a child
                // that has closed its output as for one that is slow.
                if (n <= 0)
                    return std::nullopt;
                buffered.append (chunk, (size_t) n);
            }
        }

        // The raw status from waitpid, to be read with WIFEXITED and WEXITSTATUS. It means
        // something only once hasExited() has returned true.
        int exitStatus = 0;
    };

    //==========================================================================
    RealWindow::RealWindow() : RealWindow (Options {}) {}

    RealWindow::RealWindow (Options o) : options (o) {}

    // The face host is asked to quit and must exit with status 0, or the test fails. A program
    // given in the options has no command pipe, so it is simply stopped by host.reset().
    RealWindow::~RealWindow()
    {
        if (host != nullptr && host->pid >= 0 && options.program.isEmpty())
        {
            host->writeLine ("quit");
            host->readLine (kExitWaitMs);
            // Closing the pipe gives the host end of file on its input. The -1 stops the Process
            // destructor from closing the same number twice.
            close (host->input);
            host->input = -1;
            if (! host->waitForExit (kExitWaitMs))
                ADD_FAILURE() << "the face host did not end when asked";
            else if (! WIFEXITED (host->exitStatus) || WEXITSTATUS (host->exitStatus) != 0)
                ADD_FAILURE() << "the face host ended badly (status " << host->exitStatus << ")";
        }
        // The host goes before the server because it is the server's client: losing its display
        // first could make it end with errors. Both must be gone before the log is read and the
        // home deleted.
        host.reset();
        server.reset();

        // The host's assertions and leaks are the test's: they would fail it if the host
        // wrote to the test's own output, as the test program's do.
        const auto log = home.getChildFile (kHostLog).loadFileAsString();
        juce::StringArray complaints;
        for (auto& line : juce::StringArray::fromLines (log))
            if (line.contains ("JUCE Assertion failure") || line.contains ("Leaked objects") || line.contains ("Sanitizer"))
                complaints.add (line);
        if (! complaints.isEmpty())
            ADD_FAILURE() << "the face host complained:\n" << complaints.joinIntoString ("\n");

        // home stays an empty File until open() has made the directory, so a window that was never
        // opened deletes nothing.
        if (home.isDirectory())
            home.deleteRecursively();
    }

    bool RealWindow::isAvailable()
    {
       #if defined (QUILLHAVEN_XVFB_PROGRAM) && defined (QUILLHAVEN_XDOTOOL_PROGRAM) && defined (QUILLHAVEN_FACEHOST_PROGRAM)
        return true;
       #else
        return false;
       #endif
    }

    // Returns false so that callers can write "return fail (...)". Only the latest reason is kept.
    bool RealWindow::fail (const juce::String& why)
    {
        error = why;
        return false;
    }

    bool RealWindow::open()
    {
       #if defined (QUILLHAVEN_XVFB_PROGRAM) && defined (QUILLHAVEN_XDOTOOL_PROGRAM) && defined (QUILLHAVEN_FACEHOST_PROGRAM)
        // A host that died must not take the test with it when we write to it.
        std::signal (SIGPIPE, SIG_IGN);

        // A home of this window's own, made in one step under a name nobody else holds:
        // windows of tests run side by side would otherwise race for the same free name,
        // one failing to make it and both sharing it.
        auto pattern = (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()
                        + "/quillhaven-window-XXXXXX").toStdString();
        // mkdtemp replaces the six X characters inside pattern itself, which is why the home is
        // built from the same string afterwards.
        if (mkdtemp (pattern.data()) == nullptr)
            return fail ("cannot make a temporary home");
        home = juce::File (pattern);
        if (options.prepareHome && ! options.prepareHome (home))
            return fail ("cannot prepare the temporary home");

        // The test's environment without the variables that tie it to the user's desktop and
        // settings. The server gets it as it is; the programs get it with DISPLAY, HOME and three
        // XDG folders added back, so none of those names appears twice.
        std::vector<std::string> bare;
        for (auto** e = environ; *e != nullptr; ++e)
            if (! isOwnVariable (*e))
                bare.push_back (*e);
        const auto screen = juce::String (options.screenWidth) + "x" + juce::String (options.screenHeight) + "x24";

        // A display of its own, well above the ones a desktop or another program of the
        // machine takes by default (a program that finds no DISPLAY tries :0, and must
        // never reach this server): the server refuses a number already taken, and then
        // the next one is tried. It says on the descriptor when it listens.
        constexpr int kFirstDisplay = 200, kDisplaysTried = 64;
        // The process number spreads test programs running side by side over different displays.
        // For pid 5000, 5000 % 512 is 392, so the attempts run from display 592 to 655.
        const int start = kFirstDisplay + (int) (getpid() % 512);
        std::string number;

        for (int attempt = 0; attempt < kDisplaysTried && number.empty(); ++attempt)
        {
            const auto display = juce::String (start + attempt);
            int numberPipe[2];
            if (pipe2 (numberPipe, O_CLOEXEC) != 0)
                return fail ("no pipe for the display number");

            server = Process::start ({ QUILLHAVEN_XVFB_PROGRAM, ":" + display, "-displayfd", juce::String (kDisplayFd),
                                       "-screen", "0", screen, "-nolisten", "tcp" },
                                     bare, false, numberPipe[1], home.getChildFile ("xvfb.log"));
            // With the parent's copy closed, a server that ends without writing a number gives end
            // of file, and the loop moves on without using up the whole timeout.
            close (numberPipe[1]);
            if (server == nullptr)
            {
                close (numberPipe[0]);
                return fail ("cannot start the X server");
            }

            std::string said;
            const auto until = now() + (juce::uint32) options.timeoutMs;
            while (said.find ('\n') == std::string::npos && now() < until)
            {
                pollfd p { numberPipe[0], POLLIN, 0 };
                // Short polls bring the loop back to its deadline check. The number may arrive in
                // pieces, so only the newline shows that it is complete.
                if (poll (&p, 1, kPollMs) <= 0)
                    continue;
                char c[16];
                const auto n = read (numberPipe[0], c, sizeof (c));
                if (n <= 0)
                    break;
                said.append (c, (size_t) n);
            }
            close (numberPipe[0]);

            // A server that did not report is stopped here, before the next attempt replaces it.
            if (said.find ('\n') != std::string::npos)
                number = said;
            else
                server.reset();
        }

        if (number.empty())
            return fail ("the X server gave no display");

        environment = bare;
        // The server's answer ends in a newline, which trim() removes: "592\n" becomes ":592".
        displayName = ":" + juce::String (number).trim();
        environment.push_back ("DISPLAY=" + displayName.toStdString());
        environment.push_back ("HOME=" + home.getFullPathName().toStdString());
        environment.push_back ("XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName().toStdString());
        environment.push_back ("XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName().toStdString());
        environment.push_back ("XDG_CACHE_HOME=" + home.getChildFile (".cache").getFullPathName().toStdString());

        if (options.program.isNotEmpty())
        {
            // Started without pipes, so its input stays -1 and a later ask() fails at the first
            // write instead of waiting for an answer.
            host = Process::start ({ options.program }, environment, false, -1, home.getChildFile (kHostLog));
            if (host == nullptr)
                return fail ("cannot start " + options.program);
            // xdotool treats the name as a regular expression; ^ and $ keep out windows whose
            // title merely contains this one. With --sync it waits for a match, and xdotool()
            // bounds that wait with the timeout.
            if (! xdotool ({ "search", "--sync", "--onlyvisible", "--name", "^" + windowTitle() + "$" }))
                return fail ("the X server does not show the window of " + options.program);
            return true;
        }

        host = Process::start ({ QUILLHAVEN_FACEHOST_PROGRAM, "--size",
                                 juce::String (options.width) + "x" + juce::String (options.height) },
                               environment, true, -1, home.getChildFile (kHostLog));
        if (host == nullptr)
            return fail ("cannot start the face host");

        // The host may need time before it shows the face, so an answer other than "1" is asked
        // for again. The message ends with the reason the last failed ask() left in error.
        if (! waitUntil ([this] { auto shown = ask ("showing"); return shown && *shown == "1"; }, options.timeoutMs))
            return fail ("the face did not appear: " + error);
        if (! xdotool ({ "search", "--sync", "--onlyvisible", "--name", windowTitle() }))
            return fail ("the X server does not show the window");
        return readGeometry();
       #else
        return fail ("this build has no X server, xdotool or face host");
       #endif
    }

    // Expects exactly ten numbers separated by spaces. 0 and 1 are the editor's origin, 4 to 7 the
    // fitted rectangle, 8 the editor scale and 9 the display scale; 2 and 3 are not used. The
    // values are a copy taken at this moment, and designToScreen() depends on them.
    bool RealWindow::readGeometry()
    {
        const auto answer = ask ("geometry");
        if (! answer)
            return false;
        auto numbers = juce::StringArray::fromTokens (*answer, " ", "");
        if (numbers.size() != 10)
            return fail ("unreadable geometry: " + *answer);
        editorOrigin = { numbers[0].getIntValue(), numbers[1].getIntValue() };
        fitted = { numbers[4].getIntValue(), numbers[5].getIntValue(), numbers[6].getIntValue(), numbers[7].getIntValue() };
        scale = numbers[8].getFloatValue();
        displayScale = numbers[9].getFloatValue();
        return true;
    }

    juce::Rectangle<float> RealWindow::designRect (const juce::String& layoutKey) const
    {
        // Static, so the documents are loaded on first use and shared by every window of the test
        // program.
        static const qk::ArtStore store (MoonforgeEditor::artSource());
        return store.docs.rect (layoutKey, {});
    }

    // The editor scale applies to the design point alone, the display scale to the whole sum. With
    // the origin at (10, 20), the fitted area at (0, 30), scale 0.5 and display scale 2, design
    // point (100, 40) gives logical (60, 70) and screen (120, 140).
    juce::Point<int> RealWindow::designToScreen (juce::Point<float> design) const
    {
        const auto logical = editorOrigin.toFloat() + fitted.getPosition().toFloat() + design * scale;
        return (logical * displayScale).roundToInt();
    }

    bool RealWindow::xdotool (const juce::StringArray& arguments)
    {
       #ifdef QUILLHAVEN_XDOTOOL_PROGRAM
        juce::StringArray command { QUILLHAVEN_XDOTOOL_PROGRAM };
        command.addArray (arguments);
        auto process = Process::start (command, environment, false, -1, home.getChildFile ("xdotool.log"));
        if (process == nullptr)
            return fail ("cannot start xdotool");
        // On a timeout the Process goes out of scope with this return, and its destructor stops
        // the xdotool still running.
        if (! process->waitForExit (options.timeoutMs))
            return fail ("xdotool did not finish: " + arguments.joinIntoString (" "));
        if (! WIFEXITED (process->exitStatus) || WEXITSTATUS (process->exitStatus) != 0)
            return fail ("xdotool failed: " + arguments.joinIntoString (" "));
        return true;
       #else
        juce::ignoreUnused (arguments);
        return fail ("no xdotool");
       #endif
    }

    bool RealWindow::moveTo (juce::Point<int> p)
    {
        return xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y) });
    }

    void RealWindow::keepApartFromLastPress (juce::Point<int> at)
    {
        // The framework joins clicks closer than this many pixels into one multiple click.
        constexpr int kClickDistance = 8;
        // The 50 ms on top keep the new press clear of the limit itself.
        const auto apart = (juce::uint32) juce::MouseEvent::getDoubleClickTimeout() + 50;

        // Both axes must be close. After a press at (100, 100), one at (105, 103) waits, while one
        // at (108, 100) goes ahead at once. The starting value of (-1000, -1000) lets the first
        // press on the screen through without a wait.
        if (std::abs (at.x - lastPressAt.x) < kClickDistance && std::abs (at.y - lastPressAt.y) < kClickDistance)
            while (now() - lastPressMs < apart)
                juce::Thread::sleep (10);

        lastPressAt = at;
        lastPressMs = now();
    }

    // How long a drag's stage waits before the pointer is nudged.
    constexpr int kNudgeMs = 400;

    bool RealWindow::waitForPointer (juce::Point<int> at, bool down)
    {
        // Must match the host's answer character for character, for example "640 420 down".
        const auto expected = juce::String (at.x) + " " + juce::String (at.y) + " " + (down ? "down" : "up");
        auto reached = [&] { return ask ("pointer").value_or ("") == expected; };
        // The framework reads the X connection only when it has bytes to read: an event
        // that one of its own round trips (a pointer query) took in first waits in the
        // client's queue for the next one. A pointer moved a pixel and back brings it.
        for (int waited = 0; waited < options.timeoutMs; waited += kNudgeMs)
        {
            if (waitUntil (reached, kNudgeMs))
                return true;
            // The nudge ends on the point it started from, so the position compared against stays
            // right, and a drag in progress keeps its place.
            xdotool ({ "mousemove", juce::String (at.x + 1), juce::String (at.y), "mousemove", juce::String (at.x),
                       juce::String (at.y) });
        }
        // One more look, because the last nudge came after the last wait.
        return reached() || fail ("the pointer did not reach " + expected + " (" + ask ("pointer").value_or ("?") + ")");
    }

    bool RealWindow::click (juce::Point<int> p, int clicks)
    {
        // Only the first press is kept apart from earlier ones. The repeats follow 80 ms apart, so
        // that the framework can count them as one multiple click.
        keepApartFromLastPress (p);
        return xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y),
                          "click", "--repeat", juce::String (clicks), "--delay", "80", "1" });
    }

    // The server takes one client's requests in order, so each press follows the move
    // before it without waiting for the pointer (xdotool's --sync waits long when the
    // pointer is already there).
    // Each stage waits until the host's framework has seen it, so a host slowed down
    // (by a sanitizer, or a busy machine) takes the press, the moves and the release as
    // one drag.
    bool RealWindow::drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        keepApartFromLastPress (from);

        // The host sees the pointer arrive before the press: a press that comes with the
        // move into place can reach a busy host's framework as a drag without its press.
        if (! moveTo (from) || ! waitForPointer (from, false) || ! xdotool ({ "mousedown", "1" })
            || ! waitForPointer (from, true))
            return false;

        juce::StringArray moves;
        // At least one step, which also keeps the division below from dividing by zero.
        steps = juce::jmax (1, steps);
        for (int i = 1; i <= steps; ++i)
        {
            // Each point is computed from the start, so rounding does not add up and the last step
            // lands exactly on the target. From (100, 100) to (100, 50) in 8 steps, the first
            // offset of -6.25 rounds to -6 and gives (100, 94).
            const auto at = from + ((to - from).toFloat() * ((float) i / (float) steps)).roundToInt();
            moves.addArray ({ "mousemove", juce::String (at.x), juce::String (at.y) });
        }

        // The release waits until the host has seen the end point with the button still down;
        // otherwise a slow host could take the drag as ending short of it.
        return xdotool (moves) && waitForPointer (to, true) && xdotool ({ "mouseup", "1" }) && waitForPointer (to, false);
    }

    // X reports the wheel as buttons: 4 is up and 5 is down. So -3 notches become three clicks of
    // button 5, and 0 only moves the pointer.
    bool RealWindow::wheel (juce::Point<int> p, int notches)
    {
        if (notches == 0)
            return moveTo (p);
        // Apart in time: the framework drops a wheel event that shares its time with the
        // one before.
        return xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y),
                          "click", "--repeat", juce::String (std::abs (notches)), "--delay", "60",
                          notches > 0 ? "4" : "5" });
    }

    bool RealWindow::key (const juce::String& keyName)
    {
        return xdotool ({ "key", keyName });
    }

    // Sends one line and reads until a line starts with the answer mark, skipping other output of
    // the host. "@@ ok 0.5" gives "0.5", and a bare "@@ ok" gives an empty string, which is still
    // a success, so callers must test has_value() and not the text. Answers do not name their
    // command; they are matched by order alone.
    std::optional<juce::String> RealWindow::ask (const juce::String& command)
    {
        if (host == nullptr || ! host->writeLine (command))
        {
            fail ("the face host is not running");
            return std::nullopt;
        }

        const auto until = now() + (juce::uint32) options.timeoutMs;
        while (now() < until)
        {
            // Each read gets only the time that is left, so a host that keeps printing other lines
            // cannot stretch the timeout.
            const auto line = host->readLine ((int) (until - now()));
            if (! line)
                break;
            const juce::String text (*line);
            if (! text.startsWith (kAnswerMark))
                continue;
            const auto answer = text.substring ((int) std::strlen (kAnswerMark));
            if (answer == "ok")
                return juce::String();
            if (answer.startsWith ("ok "))
                return answer.substring (3);
            fail ("the host answered " + command + ": " + answer);
            return std::nullopt;
        }
        fail ("no answer from the face host to " + command);
        return std::nullopt;
    }

    float RealWindow::parameter (const juce::String& id)
    {
        // Only the first word of the answer is the value; what follows the first space is dropped.
        const auto answer = ask ("value " + id);
        return answer ? answer->upToFirstOccurrenceOf (" ", false, false).getFloatValue() : -1.0f;
    }

    bool RealWindow::setParameter (const juce::String& id, float normalised)
    {
        return ask ("set " + id + " " + juce::String (normalised, 9)).has_value();
    }

    // Tests the condition before the deadline, so it runs at least once. A condition that blocks,
    // such as one that calls ask(), can make the wait longer than timeoutMs.
    bool RealWindow::waitUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto until = now() + (juce::uint32) timeoutMs;
        for (;;)
        {
            if (condition())
                return true;
            if (now() > until)
                return false;
            juce::Thread::sleep (kPollMs);
        }
    }

    bool RealWindow::screenshot (const juce::String& name)
    {
        // The host writes the picture, so it is given a full path, and the file's presence is
        // checked here as well as the answer.
        const auto file = snapshotFolder().getChildFile (name + ".png");
        return ask ("snapshot " + file.getFullPathName()).has_value() && file.existsAsFile();
    }

    juce::String RealWindow::windowTitle() const
    {
        return options.program.isNotEmpty() ? options.programWindowTitle : juce::String (kWindowTitle);
    }

    juce::String RealWindow::standaloneProgram()
    {
       #ifdef QUILLHAVEN_STANDALONE_PROGRAM
        // An empty string, as in the other branch, tells callers there is no program to open.
        return QUILLHAVEN_STANDALONE_PROGRAM;
       #else
        return {};
       #endif
    }

    std::optional<juce::String> RealWindow::xdotoolOutput (const juce::StringArray& arguments)
    {
       #ifdef QUILLHAVEN_XDOTOOL_PROGRAM
        juce::StringArray command { QUILLHAVEN_XDOTOOL_PROGRAM };
        command.addArray (arguments);
        auto process = Process::start (command, environment, true, -1, home.getChildFile ("xdotool.log"));
        if (process == nullptr)
        {
            fail ("cannot start xdotool");
            return std::nullopt;
        }
        juce::StringArray lines;
        // Reads to the end of the output before waiting for the exit: a child facing a full pipe
        // would block and never finish.
        while (auto line = process->readLine (options.timeoutMs))
            lines.add (*line);
        if (! process->waitForExit (options.timeoutMs) || ! WIFEXITED (process->exitStatus)
            || WEXITSTATUS (process->exitStatus) != 0)
        {
            fail ("xdotool failed: " + arguments.joinIntoString (" "));
            return std::nullopt;
        }
        return lines.joinIntoString ("\n");
       #else
        juce::ignoreUnused (arguments);
        fail ("no xdotool");
        return std::nullopt;
       #endif
    }

    std::optional<juce::Rectangle<int>> RealWindow::windowBounds()
    {
        const auto shell = xdotoolOutput ({ "search", "--onlyvisible", "--name", "^" + windowTitle() + "$",
                                            "getwindowgeometry", "--shell" });
        if (! shell)
            return std::nullopt;
        // The --shell form gives lines such as "WIDTH=1280", split here at the first "=". A
        // missing key reads as 0, so an answer without a size makes an empty rectangle and is
        // refused below.
        juce::StringPairArray values;
        for (auto& line : juce::StringArray::fromLines (*shell))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
        const juce::Rectangle<int> bounds { values["X"].getIntValue(), values["Y"].getIntValue(),
                                            values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue() };
        if (bounds.isEmpty())
        {
            fail ("unreadable window geometry: " + *shell);
            return std::nullopt;
        }
        return bounds;
    }

    bool RealWindow::resizeWindow (int width, int height)
    {
        // One xdotool command chain: windowsize and windowmove both act on the window that search
        // found.
        return xdotool ({ "search", "--onlyvisible", "--name", "^" + windowTitle() + "$", "windowsize",
                          juce::String (width), juce::String (height), "windowmove", "0", "0" });
    }

    std::optional<juce::Image> RealWindow::captureWindow()
    {
        const auto bounds = windowBounds();
        if (! bounds)
            return std::nullopt;
        // A connection of its own for this one capture, closed again below whether or not a
        // picture came.
        auto* display = XOpenDisplay (displayName.toRawUTF8());
        if (display == nullptr)
        {
            fail ("cannot reach the X server " + displayName);
            return std::nullopt;
        }
        // Asking the root window for pixels outside the screen is an X error, and Xlib's default
        // handler ends the program on one. A window 1280 wide at x = 400 on a 1600 wide screen is
        // therefore captured 1200 wide.
        const auto area = bounds->getIntersection ({ DisplayWidth (display, DefaultScreen (display)),
                                                     DisplayHeight (display, DefaultScreen (display)) });
        XImage* shot = area.isEmpty() ? nullptr
                                      : XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                                   (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
        std::optional<juce::Image> image;
        if (shot != nullptr)
        {
            // A software image keeps its pixels in ordinary memory. It starts uncleared because
            // the loops below write each pixel.
            juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
            juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
            // The server's 24-bit screens hold a pixel as 0x00rrggbb in 32 bits.
            const bool plain = shot->bits_per_pixel == 32 && shot->red_mask == 0xff0000 && shot->green_mask == 0xff00
                            && shot->blue_mask == 0xff;
            for (int y = 0; y < area.getHeight(); ++y)
            {
                // Rows are found by bytes_per_line and not by the width, since the server may pad
                // them.
                const auto* row = reinterpret_cast<const juce::uint32*> (shot->data + (size_t) y * (size_t) shot->bytes_per_line);
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    // Direct reading works only for the plain layout; XGetPixel handles other
                    // pixel sizes and byte orders, at the price of a call for each pixel.
                    const auto pixel = plain ? row[x] : (juce::uint32) XGetPixel (shot, x, y);
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((pixel & shot->red_mask) >> 16),
                                                               (juce::uint8) ((pixel & shot->green_mask) >> 8),
                                                               (juce::uint8) (pixel & shot->blue_mask)));
                }
            }
            // Frees the pixel data together with the XImage, so row and shot must not be used
            // after this.
            XDestroyImage (shot);
            image = picture;
        }
        else
        {
            fail ("the X server gave no picture of the window");
        }
        XCloseDisplay (display);
        return image;
    }
}
