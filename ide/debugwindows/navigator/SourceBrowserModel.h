#pragma once

#include <QHash>
#include <QList>
#include <QMultiMap>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

// What the declaration scanner found in C and C++ sources: containers (the file level,
// namespaces, classes, structures) with their functions, variables and base classes. Lines
// are zero-based, -1 when unset; every node has a declaration and a definition place.

class SourceBrowserObject {
public:
    enum Kind { Plain = 0, Class = 1, Method = 2, Variable = 3, Structure = 4, Namespace = 5 };
    enum Access { FileLevel = 0, Public = 1, Protected = 2, Private = 4 };

    SourceBrowserObject() = default;
    SourceBrowserObject(const SourceBrowserObject&) = delete;
    SourceBrowserObject& operator=(const SourceBrowserObject&) = delete;
    virtual ~SourceBrowserObject() = default;

    // The name shown: a function's carries its argument list.
    virtual QString displayName() const { return name; }
    // Whether other is the same entity.
    virtual bool matches(const SourceBrowserObject* other) const;

    // The scope and the name joined with ".", the name alone at file level.
    QString qualifiedName() const;

    int kind = Plain;
    QString name;
    // The enclosing containers' qualified name, parts joined with ".".
    QString scope;
    int access = FileLevel;
    int declarationLine = -1;
    int declarationEndLine = -1;
    int definitionLine = -1;
    int definitionEndLine = -1;
    QString declarationFile;
    QString definitionFile;
    QString comment;
    // Unique for the life of the program: a view that keeps rows for nodes tells a node from
    // one made later at the same address.
    const quint64 serial = nextSerial();

private:
    static quint64 nextSerial();
};

class SourceBrowserVariable : public SourceBrowserObject {
public:
    SourceBrowserVariable() { kind = Variable; }

    // Any variable or function of the same name.
    bool matches(const SourceBrowserObject* other) const override;

    // The type text, stripped of outer white space.
    QString type;
    bool isStatic = false;
    bool isConst = false;
    // Where the name belongs in the type; inside it only for function-pointer and array
    // declarators.
    int namePosition = -1;
};

struct SourceBrowserArgument {
    QString name;
    QString type;
    int namePosition = -1;

    // The parameter as written: "char *s", "int a", "int ( *fp)(char )".
    QString text() const;
};

class SourceBrowserMethod : public SourceBrowserVariable {
public:
    SourceBrowserMethod() { kind = Method; }

    // The name with the argument texts: "f(int a, char *s)".
    QString displayName() const override;
    // A function of the same name whose argument types are the same, pairwise as text;
    // argument names do not count.
    bool matches(const SourceBrowserObject* other) const override;
    virtual void copyFrom(const SourceBrowserMethod* other);

    QList<SourceBrowserArgument> arguments;
    bool isVirtual = false;
    bool isInterrupt = false;
};

struct SourceBrowserBaseClass {
    // Token codes of the access words.
    enum { PublicAccess = 258, ProtectedAccess = 259, PrivateAccess = 260 };

    // As written after the access word, template arguments included.
    QString name;
    int access = PrivateAccess;

    bool isPublic() const { return access == PublicAccess; }
    bool isProtected() const { return access == ProtectedAccess; }
    bool isPrivate() const { return access == PrivateAccess; }
};

// A container of declarations. Functions, variables, namespaces and base classes belong to
// the container that holds them. Class and structure nodes are often named by several
// containers (every class is in the root's classes, a nested one also in its enclosing
// container's), so the root owns them all, once: they are adopted by the root and freed
// when the root lets go of them. Under one key a dictionary may hold several entries; a
// lookup answers the one entered last.
class SourceBrowserContainer : public SourceBrowserObject {
public:
    SourceBrowserContainer();
    ~SourceBrowserContainer() override;

    // Enters the node by its kind, in this container's scope when that has a name. A
    // function or variable becomes this container's; an unknown kind is refused and stays
    // the caller's (false).
    bool addObject(SourceBrowserObject* node);
    // The root's hold on a class or structure node made for this tree; the node is freed
    // with the root, or by removeFile once nothing names it.
    void adopt(SourceBrowserContainer* node);

    SourceBrowserMethod* findEqualMethod(const SourceBrowserMethod* method) const;
    // Removes and deletes the function.
    void removeMethod(SourceBrowserMethod* method);
    // Every overload of that name, in the order added.
    QList<SourceBrowserMethod*> methodsNamed(const QString& name) const;
    SourceBrowserVariable* findVariable(const QString& name) const;
    bool hasClass(const QString& name) const;
    SourceBrowserContainer* findClass(const QString& name) const;
    SourceBrowserContainer* findStructure(const QString& name) const;
    SourceBrowserContainer* findNamespace(const QString& name) const;
    SourceBrowserMethod* findMethodBySignature(const QString& displayName) const;

    QList<SourceBrowserMethod*> methods() const { return methods_; }
    QList<SourceBrowserVariable*> variables() const { return variables_.values(); }
    QList<SourceBrowserContainer*> structures() const { return structures_.values(); }
    QList<SourceBrowserContainer*> classes() const { return classes_.values(); }
    QList<SourceBrowserContainer*> namespaces() const { return namespaces_.values(); }
    const std::vector<std::unique_ptr<SourceBrowserBaseClass>>& baseClasses() const
    {
        return baseClasses_;
    }
    void addBaseClass(std::unique_ptr<SourceBrowserBaseClass> base);

    // Forgets what came from the file: top-level nodes declared and defined only there go,
    // the others lose that place. Run on the root before the file is scanned again.
    void removeFile(const QString& path);
    // Empties the variables, structures and base classes and clears the declaration place.
    void reset();

    // The class and structure nodes the root holds.
    size_t adoptedCount() const { return adopted.size(); }

private:
    // Every container reachable from this one through the dictionaries, this one included.
    void collect(QSet<SourceBrowserContainer*>& seen);
    void forget(const QList<SourceBrowserContainer*>& gone);
    void dropReferences(const QList<SourceBrowserContainer*>& gone);

    QMultiMap<QString, SourceBrowserVariable*> variables_;
    QList<SourceBrowserMethod*> methods_;
    // The functions of each name in the order added: finding the equal one of a name stays
    // quick in a file level of thousands of functions.
    QHash<QString, QList<SourceBrowserMethod*>> methodsByName;
    QMultiMap<QString, SourceBrowserMethod*> methodsBySignature;
    QMultiMap<QString, SourceBrowserContainer*> structures_;
    QMultiMap<QString, SourceBrowserContainer*> classes_;
    QMultiMap<QString, SourceBrowserContainer*> namespaces_;
    std::vector<std::unique_ptr<SourceBrowserBaseClass>> baseClasses_;
    std::vector<std::unique_ptr<SourceBrowserContainer>> adopted;
};
