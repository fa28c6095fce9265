// Prints the value of one line, inheritance resolved:  ltx_consumer FILE SECTION KEY
#include <ltx.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    ltx_data_t data;
    ltx_init_data(&data);
    data.messages = stderr;
    int status = 1;
    if (ltx_load_file(&data, argv[1]) == 0) {
        ltx_complete_data(&data);
        ltx_sect_t* sect = ltx_find_sect(&data, argv[2]);
        const ltx_line_t* line = sect ? ltx_find_line(sect, argv[3]) : nullptr;
        if (line) {
            std::printf("%s\n", line->value ? line->value : "");
            status = 0;
        }
    }
    ltx_clear_data(&data);
    return status;
}
