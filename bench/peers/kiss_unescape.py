# The custom process kiss_unescape of orvella_kiss_capture.ksy: FESC TFEND (DB DC) gives C0 and
# FESC TFESC (DB DD) gives DB, in one pass from the first byte; every other byte, an FESC before
# any other byte or at the end included, stays as it is. Replacing the pairs DB DC first and DB
# DD after is the same pass: neither replacement makes a pair that the other would take.


class KissUnescape(object):
    def decode(self, data):
        if b'\xdb' not in data:
            return data
        return data.replace(b'\xdb\xdc', b'\xc0').replace(b'\xdb\xdd', b'\xdb')
