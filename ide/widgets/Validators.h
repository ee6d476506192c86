#pragma once

#include <QIntValidator>
#include <QSpinBox>
#include <QValidator>

// Hexadecimal bytes typed as digit pairs separated by spaces, at most maxBytes of them
// (-1: any number).
class HexValidator : public QValidator {
    Q_OBJECT

public:
    explicit HexValidator(QObject* parent = nullptr, int maxBytes = -1);

    State validate(QString& text, int& position) const override;
    // Puts a space after every pair and a '0' before a last single digit: "ABCDE" becomes
    // "AB CD 0E".
    void fixup(QString& text) const override;

private:
    int maxBytes;
};

// An application identifier: at most 16 bytes.
class AIDValidator : public HexValidator {
    Q_OBJECT

public:
    explicit AIDValidator(QObject* parent = nullptr);
};

// One hexadecimal number, with or without "0x".
class PrefixedHexValidator : public QValidator {
    Q_OBJECT

public:
    explicit PrefixedHexValidator(QObject* parent = nullptr, int maxBytes = -1);

    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

private:
    int maxBytes;
};

// Letters, digits, '_' and spaces: the name of a new file or project.
class FileNameValidator : public QValidator {
    Q_OBJECT

public:
    explicit FileNameValidator(QObject* parent = nullptr, const char* name = nullptr);

    State validate(QString& text, int& position) const override;
};

// An integer in a base from 2 to 36; a value outside the range stays Intermediate, so the
// user can type on towards a valid one.
class BaseValidator : public QIntValidator {
    Q_OBJECT

public:
    // A base outside 2 to 36 becomes 16.
    BaseValidator(QObject* parent, const char* name, int base);

    int base() const { return numberBase; }
    State validate(QString& text, int& position) const override;

private:
    int numberBase;
};

// A spin box counting in any base from 2 to 36; base 16 shows the prefix "0x".
class SpinBox : public QSpinBox {
    Q_OBJECT

public:
    SpinBox(int minimum, int maximum, int step = 1, QWidget* parent = nullptr,
        const char* name = nullptr, int base = 10);

    int base() const { return numberBase; }
    // A base outside 2 to 36 becomes 16.
    void setBase(int base);
    const BaseValidator* validator() const { return baseValidator; }

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;

private:
    QString cleanOf(const QString& text) const;

    int numberBase = 10;
    BaseValidator* baseValidator = nullptr;
};

// The program's shared instances: 16-byte identifiers, and hexadecimal text with and
// without the prefix, neither limited.
AIDValidator* aidValidator();
HexValidator* hexValidator();
PrefixedHexValidator* prefixedHexValidator();
