# A zone is imported by its name: `ZONE`.
terraform import tivrak_dns_zone.example example.com
