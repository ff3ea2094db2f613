"""Small helpers for writing C++ text."""

PARAM_TYPES = {'s': 'const std::string&', 'd': 'int', 'c': 'char', 'x': 'unsigned', 'u': 'unsigned'}
RESULT_TYPES = {'E': 'MSG_E', 'W': 'MSG_W', 'I': 'MSG_I'}
NULL_TWINS = {'W': 'MSG_W_NULL', 'I': 'MSG_I_NULL'}
POST_TYPES = {'E': 'MSG_POST_TYPE_ERROR', 'W': 'MSG_POST_TYPE_WARNING', 'I': 'MSG_POST_TYPE_INFO'}


def literal(text):
    """A C++ string literal of printable ASCII text."""
    out = []
    for ch in text:
        if ch in '\\"':
            out.append('\\' + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.extend('\\%03o' % b for b in ch.encode('utf-8'))
    # Keep "??" from forming trigraphs.
    return '"' + ''.join(out).replace('??', '?""?') + '"'


def parameters(letters):
    """Declared parameters p1..pN, typed by their placeholder letters."""
    return [f'{PARAM_TYPES[letter]} p{n}' for n, letter in enumerate(letters, 1)]


def arguments(letters):
    """The values handed to fill_args: strings as C strings, chars widened to int."""
    def value(n, letter):
        if letter == 's':
            return f'p{n}.c_str()'
        if letter == 'c':
            return f'static_cast<int>(p{n})'
        return f'p{n}'
    return [value(n, letter) for n, letter in enumerate(letters, 1)]


def format_constant(message_id):
    return f'kFormat{message_id}'
