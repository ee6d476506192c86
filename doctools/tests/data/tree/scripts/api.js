var api = 1;
