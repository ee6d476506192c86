namespace geo { int unit; }

class Base { };

class Shape : public Base, Missing {
public:
    void move(int dx);
    int area() const;
};

/* A loop of bases the scanner cannot untangle. */
class Loop : public Loop { };
