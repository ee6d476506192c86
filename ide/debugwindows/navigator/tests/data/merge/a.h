// A class declared in a header, its functions defined in a.cpp.
class A {
public:
    void f(int a);
    int size() const;
};
