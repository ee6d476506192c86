#include "tools/support/ArgParse.h"

#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool isPrefix(const char* prefix, const char* word)
{
    return std::strncmp(prefix, word, std::strlen(prefix)) == 0;
}

} // namespace

void ArgParse::addOption(const char* word, Handler handler)
{
    addOption(word, NoArgument, std::move(handler));
}

void ArgParse::addOption(const char* word, Kind kind, Handler handler)
{
    Option option;
    option.kind = kind;
    option.hasHandler = true;
    option.handler = std::move(handler);
    options[word] = std::move(option);
}

void ArgParse::addOption(const char* word, Kind kind, const char** value, bool* flag)
{
    Option option;
    option.kind = kind;
    option.value = value;
    option.flag = flag;
    options[word] = std::move(option);
}

void ArgParse::deliver(const char* word, const Option& option, const char* argument)
{
    if (option.hasHandler) {
        if (option.handler)
            option.handler(word, argument);
        return;
    }
    if (option.flag)
        *option.flag = true;
    if (option.value)
        *option.value = argument;
}

void ArgParse::parse(int count, const char* const* words)
{
    for (int i = 0; i < count; ++i) {
        const char* word = words[i];
        if (!word)
            continue;
        auto exact = options.find(word);
        if (exact == options.end()) {
            bool matched = false;
            for (const auto& [optionWord, option] : options) {
                if (option.kind == JoinedArgument && isPrefix(optionWord, word)) {
                    deliver(optionWord, option, word + std::strlen(optionWord));
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
            if (word[0] == '@')
                parseIndirectFile(word + 1);
            else if (word[0] == '-')
                error() << "unrecognised option " << word << std::endl;
            else
                argument(word);
            continue;
        }
        const char* optionWord = exact->first;
        const Option& option = exact->second;
        const char* argumentText = nullptr;
        switch (option.kind) {
        case SeparateArgument:
            if (i + 1 >= count) {
                error() << "expected argument for option " << word << std::endl;
                return;
            }
            argumentText = words[++i];
            break;
        case JoinedArgument:
            argumentText = word + std::strlen(optionWord);
            break;
        case NoArgument:
            break;
        }
        deliver(optionWord, option, argumentText);
    }
}

void ArgParse::parseIndirectFile(const char* path)
{
    if (depth >= maxIndirectDepth) {
        error() << "too many indirect files" << std::endl;
        return;
    }
    // Opened without waiting: a FIFO under the name would hold the tool until a writer came,
    // to be refused all the same.
    std::string why;
    std::unique_ptr<std::FILE, FileCloser> file(platform::openRegularFile(path, &why));
    if (!file) {
        if (errno == EINVAL)
            error() << "indirect file " << path << " is not a regular file" << std::endl;
        else
            error() << "can't open indirect file " << path << ": " << why << std::endl;
        return;
    }
    struct stat status;
    if (::fstat(::fileno(file.get()), &status) != 0) {
        const int cause = errno;
        error() << "can't open indirect file " << path << ": " << std::strerror(cause) << std::endl;
        return;
    }
    readIndirectFiles.emplace_back(path);
    if (status.st_size > maxIndirectFileSize) {
        error() << "indirect file " << path << " is larger than " << maxIndirectFileSize << " bytes"
                << std::endl;
        return;
    }
    ++depth;
    // Lines are read whole, whatever their length; the size check above bounds them, and
    // the count of bytes read keeps that bound should the file grow while it is read.
    char* buffer = nullptr;
    std::size_t capacity = 0;
    long long total = 0;
    int line = 0;
    ssize_t length;
    while ((length = ::getline(&buffer, &capacity, file.get())) > 0) {
        ++line;
        total += length;
        if (total > maxIndirectFileSize) {
            error() << "indirect file " << path << " is larger than " << maxIndirectFileSize
                    << " bytes" << std::endl;
            break;
        }
        // A NUL would end the line's text early and silently drop what follows it.
        if (std::memchr(buffer, '\0', static_cast<std::size_t>(length))) {
            error() << "NUL character in indirect file " << path << "(" << line << ")" << std::endl;
            continue;
        }
        if (buffer[0] == '#')
            continue;
        std::vector<const char*> words;
        if (tokenize(path, line, buffer, words) > 0)
            parse(static_cast<int>(words.size()), words.data());
    }
    std::free(buffer);
    --depth;
}

int ArgParse::tokenize(
    const char* path, int line, const char* text, std::vector<const char*>& words)
{
    std::vector<std::string> found;
    const char* p = text;
    auto atEnd = [](char c) { return c == '\0' || c == '\n'; };
    // A bad line gives no words at all, with a message that says where it stands.
    auto failure = [&](const char* what) {
        if (path)
            error() << what << " in indirect file " << path << "(" << line << ")" << std::endl;
        else
            error() << what << " in command line" << std::endl;
        return 0;
    };
    while (true) {
        while (*p == ' ')
            ++p;
        if (atEnd(*p))
            break;
        std::string word;
        if (*p == '"') {
            const char* start = ++p;
            while (!atEnd(*p) && *p != '"')
                ++p;
            if (*p != '"')
                return failure("unterminated string");
            word.assign(start, p);
            ++p;
        } else {
            const char* start = p;
            while (!atEnd(*p) && *p != ' ')
                ++p;
            word.assign(start, p);
        }
        if (static_cast<int>(found.size()) == maxLineWords)
            return failure("too many words");
        found.push_back(std::move(word));
    }
    for (auto& word : found) {
        heldWords.push_back(std::move(word));
        words.push_back(heldWords.back().c_str());
    }
    return static_cast<int>(found.size());
}
