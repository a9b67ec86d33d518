# The Ondrel service IDs of a contract that an ONDREL stream can monitor.
data "tivrak_larkflow_ondrel_service_ids" "example" {
  contract_id = "ctr_1-ABCDE"
}

output "service_ids" {
  value = data.tivrak_larkflow_ondrel_service_ids.example.service_ids
}
