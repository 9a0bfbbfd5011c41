#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <streambuf>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

// Standard input, read no further than the number needs, so that whatever
// follows it is there for the next reader. Each kind of input is a Way.
// Every call's error travels as -errno to Settle; where Settle gives up,
// the Way falls back to a simpler one, until the last one gives up too.
class Stdin : public std::streambuf {
	// Look and Take call the function each names. The table holds names
	// rather than pointers, which a static PIE would relocate at start.
	enum class Reads { Byte, Room, Blocks, Aligned, Copy, Peek, Message, Raw };
	enum class Takes { Nothing, Seek, Read, NoWait, Queued, Receive, Drain };
	// The packets' Ways stand as far from the copies' as the copies'
	// from each other, since a copy that reads short moves one to the other.
	// clang-format off
	enum Name : unsigned char { Bytes, Lines, Blocks, Direct, Files,
		Copies, CopiesQueued, CopiesRead, Packets, PacketsQueued, PacketsRead,
		Peeks, PeeksRead, Messages, Raw };
	// How a Way looks, how it takes what the number used, whether a line,
	// message or packet ends the number, and what it falls back to; one
	// that falls back to itself is the last.
	struct Way { Reads reads; Takes takes; bool records; Name fallback; };
	static constexpr Way ways[] = {
		{Reads::Byte, Takes::Nothing, false, Bytes},       // Bytes: no look to be had
		{Reads::Room, Takes::Nothing, true, Lines},        // Lines: a terminal's lines
		{Reads::Blocks, Takes::Seek, false, Direct},       // Blocks: a file, where it lies
		{Reads::Aligned, Takes::Seek, false, Files},       // Direct: O_DIRECT, aligned
		{Reads::Blocks, Takes::Read, false, Bytes},        // Files: the seek refused
		{Reads::Copy, Takes::NoWait, false, CopiesQueued}, // Copies: a pipe, seen by tee
		{Reads::Copy, Takes::Queued, false, CopiesRead},   // CopiesQueued: a FIFO
		{Reads::Copy, Takes::Read, false, Bytes},          // CopiesRead
		{Reads::Copy, Takes::NoWait, true, PacketsQueued}, // Packets: pipes of packets
		{Reads::Copy, Takes::Queued, true, PacketsRead},   // PacketsQueued
		{Reads::Copy, Takes::Read, true, Bytes},           // PacketsRead
		{Reads::Peek, Takes::Receive, false, PeeksRead},   // Peeks: a stream socket
		{Reads::Peek, Takes::Read, false, Bytes},          // PeeksRead
		{Reads::Message, Takes::Nothing, true, Lines},     // Messages: any other socket
		{Reads::Raw, Takes::Drain, false, Bytes},          // Raw: a raw terminal
	};
	// clang-format on
	static_assert(sizeof ways / sizeof *ways == Raw + 1, "a Way for each Name");

	// The longest wait, and the pause where none can be had: the manual quotes both.
	static constexpr int WaitMs = 1000;
	static constexpr long PauseNs = 50000000;
	// O_DIRECT reads aligned blocks into aligned room: 4 KiB covers disks'.
	static constexpr off_t Block = 4096;

	char* data = buffer;
	std::size_t room = sizeof buffer;
	// The offset in a file of eback().
	off_t offset = 0;
	// The copy, and what it holds of a look not yet read.
	int copy[2] = {-1, -1};
	std::size_t copied = 0;
	bool begun = false;
	bool ended = false;
	Name way;
	char buffer[2 * Block];

	template <typename T> static T Result(T got)
	{
		return got < 0 ? -errno : got;
	}

	// Calls STEP until it succeeds: again after EINTR, after a wait where
	// nothing has come yet, and once more after any other error, as a socket
	// reports one once, ahead of what is queued. The second one is returned.
	template <typename Step> static auto Settle(Step step) -> decltype(step())
	{
		for (int errors = 0;;) {
			const auto got = step();
			if (got >= 0)
				return got;
			if (got == -EAGAIN) {
				errors = 0;
				Wait();
			} else if (got != -EINTR && ++errors == 2) {
				return got;
			}
		}
	}

	// CALL, settled: what it returns, or -errno.
	template <typename Call> static auto Ask(Call call) -> decltype(call())
	{
		return Settle([&] { return Result(call()); });
	}

	static int Option(int name, int& value)
	{
		socklen_t length = sizeof value;
		return Ask([&] {
			return getsockopt(STDIN_FILENO, SOL_SOCKET, name, &value, &length);
		});
	}

	// Where fstat is refused, the other probes answer for the kind; a
	// probe that is refused answers nothing.
	Name Sort()
	{
		struct stat status;
		const bool known = Ask([&] { return fstat(STDIN_FILENO, &status); }) == 0;
		const auto type = known ? status.st_mode & S_IFMT : 0;
		int kind = 0;
		if (type == S_IFSOCK || !known) {
			const int asked = Option(SO_TYPE, kind);
			// A type that is refused is taken for a stream's, which is
			// never received whole; the peek offset is then refused too.
			if (asked == 0 || known)
				return asked == 0 ? SortSocket(kind) : Peeks;
		}
		if (type == S_IFIFO ||
			(!known && Ask([] { return fcntl(STDIN_FILENO, F_GETPIPE_SZ); }) > 0))
			return Pipe() ? Copies : Bytes;
		termios modes;
		if ((type == S_IFCHR || !known) &&
			Ask([&] { return tcgetattr(STDIN_FILENO, &modes); }) == 0)
			return SortTerminal(modes, known ? status.st_rdev : 0);
		if (type == S_IFREG || type == S_IFBLK || !known) {
			// Some files of tracefs, FUSE and the kernel refuse a seek.
			offset = Ask([] { return lseek(STDIN_FILENO, 0, SEEK_CUR); });
			if (offset >= 0)
				return Blocks;
			offset = 0;
		}
		// An eventfd and the like: a read takes a whole count or event.
		return Bytes;
	}

	Name SortSocket(int type)
	{
		if (type != SOCK_STREAM) {
			// A read takes at most SSIZE_MAX bytes: the largest power of
			// two under it is 1 GiB on 32 bits.
			const auto most = std::numeric_limits<ssize_t>::max() / 2 + 1;
			Reserve(std::min(std::size_t{1} << 31, static_cast<std::size_t>(most)));
			return Messages;
		}
		// A peek starts at the peek offset: the socket must say that it has
		// none, or can have none (ENOPROTOOPT before Linux 3.4).
		int at = -1;
		const int asked = Option(SO_PEEK_OFF, at);
		if (asked == 0)
			return at < 0 ? Peeks : Bytes;
		return asked == -EOPNOTSUPP || asked == -ENOPROTOOPT ? Peeks : Bytes;
	}

	// A pty's master answers with its slave's modes but hands over a byte
	// stream: /dev/ptmx, a BSD master of major 2, or one that has a slave.
	static Name SortTerminal(const termios& modes, dev_t device)
	{
		unsigned int number = 0;
		if (device != 0 ? major(device) == 2 || device == makedev(5, 2)
				: Ask([&] { return ioctl(STDIN_FILENO, TIOCGPTN, &number); }) == 0)
			return Bytes;
		// Under EXTPROC the other end edits the lines; the kernel makes
		// none, and a read takes whatever is queued.
		const bool canonical = (modes.c_lflag & ICANON) && !(modes.c_lflag & EXTPROC);
		return canonical ? Lines : Raw;
	}

	// The copy's ends go above 2, where a write meant for a closed standard
	// output or error would land in the look.
	bool Pipe()
	{
		if (Ask([this] { return pipe2(copy, O_CLOEXEC); }) != 0)
			return false;
		for (int& end : copy) {
			if (end > STDERR_FILENO)
				continue;
			const int above = Ask(
				[end] { return fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1); });
			close(end);
			end = above;
		}
		return copy[0] >= 0 && copy[1] >= 0;
	}

	// Room from MOST down, aligned to a page; its pages cost only as they fill.
	void Reserve(std::size_t most)
	{
		for (std::size_t size = most; size >= sizeof buffer; size /= 2) {
			void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE,
				MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
			if (map != MAP_FAILED) {
				data = static_cast<char*>(map);
				room = size;
				return;
			}
		}
	}

	// A sleep, or where that is refused, another call that sleeps.
	static void Pause()
	{
		timespec pause = {0, PauseNs};
		if (nanosleep(&pause, nullptr) == 0)
			return;
		pselect(0, nullptr, nullptr, nullptr, &pause, nullptr);
	}

	// Readiness promises nothing (VMIN, SO_RCVLOWAT, an error queue, an
	// out-of-band byte): a wait is bounded, and paused where poll cannot wait.
	static void Wait()
	{
		pollfd fd = {STDIN_FILENO, POLLIN, 0};
		if (poll(&fd, 1, 0) == 0 && poll(&fd, 1, WaitMs) >= 0)
			return;
		Pause();
	}

	// What is queued and not read, or -errno, as on a hung-up terminal.
	static int Pending()
	{
		int queued = 0;
		return ioctl(STDIN_FILENO, FIONREAD, &queued) == 0 ? queued : -errno;
	}

	// From the block that holds the offset, which O_DIRECT needs.
	ssize_t ReadBlocks()
	{
		const off_t from = offset - offset % Block;
		const ssize_t got = pread(STDIN_FILENO, data, room, from);
		if (got < 0)
			return -errno;
		const auto skip = static_cast<ssize_t>(offset - from);
		if (got <= skip)
			return 0;
		std::memmove(data, data + skip, static_cast<std::size_t>(got - skip));
		return got - skip;
	}

	// What the pipe holds, copied whole by tee, which cuts only the buffer
	// that its count ends in, and left in place. A read of the copy stops at
	// a packet's end, and from then on each packet ends the number; a packet
	// holds at most PIPE_BUF bytes, so the buffer never cuts one.
	ssize_t Copy()
	{
		if (copied == 0) {
			const ssize_t teed =
				tee(STDIN_FILENO, copy[1], std::numeric_limits<ssize_t>::max(), 0);
			if (teed <= 0)
				return Result(teed);
			copied = static_cast<std::size_t>(teed);
		}
		const std::size_t asked = std::min(copied, room);
		const ssize_t got = read(copy[0], data, asked);
		if (got < 0)
			return -errno;
		if (static_cast<std::size_t>(got) < asked && way < Packets)
			way = static_cast<Name>(way + Packets - Copies);
		copied -= static_cast<std::size_t>(got);
		return got;
	}

	// One receive takes one message whole: a length asked first may be
	// another reader's message, or skewed by the peek offset.
	ssize_t Receive()
	{
		const ssize_t got = recv(STDIN_FILENO, data, room, MSG_TRUNC);
		if (got < 0)
			return -errno;
		if (static_cast<std::size_t>(got) > room) {
			// Its tail is gone, and the next message is not it.
			ended = true;
			return static_cast<ssize_t>(room);
		}
		return got;
	}

	// With VMIN 0, a read that finds nothing typed returns 0: not the end.
	static ssize_t ReadRaw(char* at)
	{
		for (;;) {
			const ssize_t got = read(STDIN_FILENO, at, 1);
			if (got != 0)
				return Result(got);
			const int typed = Pending();
			if (typed < 0)
				return typed;
			if (typed == 0)
				Wait();
		}
	}

	// The bytes that came, in data, or -errno.
	ssize_t Look()
	{
		switch (ways[way].reads) {
		case Reads::Byte:
			return Result(read(STDIN_FILENO, data, 1));
		case Reads::Room:
			return Result(read(STDIN_FILENO, data, room));
		case Reads::Aligned:
			// Aligned room on the stack would cost pages at start.
			if (data == buffer)
				Reserve(sizeof buffer);
			return ReadBlocks();
		case Reads::Blocks:
			return ReadBlocks();
		case Reads::Copy:
			return Copy();
		case Reads::Peek:
			return Result(recv(STDIN_FILENO, data, room, MSG_PEEK | MSG_DONTWAIT));
		case Reads::Message:
			return Receive();
		case Reads::Raw:
			return ReadRaw(data);
		}
		return 0;
	}

	ssize_t Seek()
	{
		const off_t to = offset + (gptr() - eback());
		if (to != offset && lseek(STDIN_FILENO, to, SEEK_SET) == -1)
			return -errno;
		offset = to;
		setg(gptr(), gptr(), egptr());
		return 0;
	}

	// Takes [eback, gptr) by TAKE(at, count). Where nothing is queued,
	// another reader took it first, and nothing else is taken in its place.
	template <typename Call> ssize_t TakeBy(Call take)
	{
		while (eback() != gptr()) {
			const ssize_t got =
				take(eback(), static_cast<std::size_t>(gptr() - eback()));
			if (got == 0)
				break;
			if (got < 0)
				return got;
			offset += got;
			setg(eback() + got, gptr(), egptr());
		}
		setg(gptr(), gptr(), egptr());
		return 0;
	}

	// A take that does not wait says EAGAIN where nothing is queued.
	static ssize_t Untaken(ssize_t got)
	{
		return got == -EAGAIN ? 0 : got;
	}

	// The rest of the answer's line must not reach the shell as a command,
	// but lines typed ahead stay for it: only what has been typed is taken.
	// A long paste comes a few KiB at a time, hence the pause.
	ssize_t Drain()
	{
		while (gptr() != egptr() && egptr()[-1] != '\n' && egptr()[-1] != '\r') {
			int typed = Pending();
			if (typed == 0) {
				Pause();
				typed = Pending();
			}
			if (typed <= 0)
				return std::min(typed, 0);
			const ssize_t got = ReadRaw(data);
			if (got < 0)
				return got;
			setg(data, data, data + got);
		}
		return 0;
	}

	// Takes what the number used, [eback, gptr), so that the next reader
	// starts past it: 0 or -errno. Called before each look and at the end.
	ssize_t Take()
	{
		switch (ways[way].takes) {
		case Takes::Nothing:
			return 0;
		case Takes::Seek:
			return Seek();
		case Takes::Read:
			return TakeBy([](char* at, std::size_t count) {
				return Result(read(STDIN_FILENO, at, count));
			});
		case Takes::NoWait:
			return TakeBy([](char* at, std::size_t count) {
				iovec part = {at, count};
				return Untaken(
					Result(preadv2(STDIN_FILENO, &part, 1, -1, RWF_NOWAIT)));
			});
		case Takes::Queued:
			// A read returns what is queued without waiting for more.
			return TakeBy([](char* at, std::size_t count) {
				const int queued = Pending();
				if (queued <= 0)
					return static_cast<ssize_t>(queued);
				return Result(read(STDIN_FILENO, at, count));
			});
		case Takes::Receive:
			return TakeBy([](char* at, std::size_t count) {
				return Untaken(Result(recv(STDIN_FILENO, at, count, MSG_DONTWAIT)));
			});
		case Takes::Drain:
			return Drain();
		}
		return 0;
	}

	// To the next simpler Way, where there is one.
	bool Fall()
	{
		const Name next = ways[way].fallback;
		const bool fell = next != way;
		way = next;
		return fell;
	}

	int_type underflow() override
	{
		// The next line, message or packet is not the rest of this one's number.
		if (ended || (begun && ways[way].records))
			return traits_type::eof();
		ssize_t got = 0;
		do {
			got = Settle([this] { return Take(); });
			if (got == 0)
				got = Settle([this] { return Look(); });
		} while (got < 0 && Fall());
		if (got <= 0) {
			ended = true;
			setg(data, data, data);
			return traits_type::eof();
		}
		setg(data, data, data + got);
		for (char* c = data; ways[way].records && !begun && c != egptr(); ++c)
			begun = !(*c == ' ' || (*c >= '\t' && *c <= '\r'));
		return traits_type::to_int_type(*data);
	}

	int sync() override
	{
		while (Settle([this] { return Take(); }) < 0 && Fall())
			continue;
		return 0;
	}

      public:
	Stdin() : way(Sort())
	{
	}
};

[[noreturn]] void Moreless(const int& number)
{
	if (number > 0)
		std::exit(0);
	if (number != 0)
		std::exit(2);
	std::exit(1);
}

[[noreturn]] void Input()
{
	// A reader that has gone, or a file size limit, must cost the prompt,
	// not the answer: the signals are blocked, or ignored where blocking
	// them is refused.
	sigset_t signals;
	sigemptyset(&signals);
	sigaddset(&signals, SIGPIPE);
	sigaddset(&signals, SIGXFSZ);
	if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) {
		std::signal(SIGPIPE, SIG_IGN);
		std::signal(SIGXFSZ, SIG_IGN);
	}
	Stdin in;
	std::cin.rdbuf(&in);

	// Empty input stores nothing; it then reads as zero, like input with no digit.
	int number = 0;
	std::cout << "give a number:";
	std::cin >> number;
	in.pubsync();
	Moreless(number);
}

int main()
{
	Input();
}
