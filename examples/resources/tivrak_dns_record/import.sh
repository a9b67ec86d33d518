# A record set is imported by its zone, its owner name and its record type, separated by `#`:
# `ZONE#NAME#RECORD_TYPE`.
terraform import tivrak_dns_record.example "example.com#www.example.com#A"
