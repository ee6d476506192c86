/* A class with members */
class A : public B<int, 3>, C {
public:
    A();
    virtual ~A();
    virtual int f(int a, char *s) const;
    int (*callback)(char);
    static int count;
signals:
    void changed();
private:
    /* A type and a member declared in one statement, so both Inner and inner appear. */
    struct Inner { int x; } inner;
    char buf[10];
};
namespace N { class D { void g(); }; }
