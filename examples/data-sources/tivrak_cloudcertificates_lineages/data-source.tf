# The lineages of one contract whose signed certificate expires within 30 days, soonest first.
data "tivrak_cloudcertificates_lineages" "example" {
  contract_id      = "ctr_1-ABCDE"
  expiring_in_days = 30
  sort             = "+expirationDate"
}

output "expiring_lineages" {
  value = data.tivrak_cloudcertificates_lineages.example.lineages
}
