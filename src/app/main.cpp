// The tabletennis executable.
int main() { return 0; }
