# A datacenter is imported by its domain and its ID, separated by a colon: `DOMAIN:DATACENTER_ID`.
terraform import tivrak_sarn_datacenter.example storefront.sarn.net:3131
