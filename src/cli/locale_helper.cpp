// The one use of Qt in orvella-decode, kept in a library of its own that the program loads only
// for a locale other than C: the regional decimal sign, read from LC_ALL, LC_NUMERIC and LANG
// with the locale data of Qt, so that it is the window's sign.

#include <QLocale>
#include <cstring>

// Writes the sign and a terminating zero into out; returns its length in bytes, or -1 when it
// does not fit in size bytes.
extern "C" __attribute__((visibility("default"))) int OrvellaSystemDecimalSign(char* out,
                                                                               int size) {
    const QByteArray sign = QLocale::system().decimalPoint().toUtf8();
    if (sign.size() + 1 > size)
        return -1;
    std::memcpy(out, sign.constData(), static_cast<std::size_t>(sign.size()));
    out[sign.size()] = '\0';
    return static_cast<int>(sign.size());
}
